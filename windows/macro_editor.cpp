/*
 * Edits the actions of a macro. Each MacroCmdGump row holds an action combo field and, depending
 * on the action's argument kind, a choice combo field or a Unicode text field. MacroListGump
 * stacks the rows, scrolls them by whole rows with two arrow buttons, and appends an empty row
 * when the last row gains an action and room remains. Pressing a combo field opens a list box
 * filled from actionChoices or argumentChoices. choose writes the picked number and name back.
 * onControlChanged then removes the row for kNoneChoice, or rebuilds the argument field for a new
 * action, and passes the change up to the list and its parent.
 */
#include "windows/macro_editor.h"

#include "data/skill_names.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/unicode_input_control.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kActionFieldArt = 2445;
constexpr int32_t kArgumentFieldArt = 2446;
constexpr int32_t kDropDownArt = 2485;
constexpr int32_t kMacroEditorFont = 1;
constexpr int32_t kMacroEditorHue = 902;
constexpr int32_t kFieldLength = 16;
constexpr int32_t kMaxTextLength = 80;
constexpr int32_t kFirstRowY = 14;
constexpr int32_t kRowX = 10;
constexpr int32_t kDropDownRows = 10;
constexpr int32_t kMacroUpArt = 2435;
constexpr int32_t kMacroDownArt = 2437;

// Indexed by direction number, from 0 to kDirectionCount - 1.
constexpr const char* kWalkChoices[macro::kDirectionCount] = { "NW (top)", "N (topright)", "NE (right)",
    "E (bottomright)", "SE (bottom)", "S (bottomleft)", "SW (left)", "W (topleft)" };

bool isTextAction(int32_t action)
{
    // kCommand takes text whatever argument kind it reports.
    return macro::argumentKind(action) == macro::ArgumentKind::Text || action == macro::kCommand;
}

bool isChoiceAction(int32_t action)
{
    const macro::ArgumentKind kind = macro::argumentKind(action);
    return kind != macro::ArgumentKind::None && kind != macro::ArgumentKind::Text;
}

// What a choice field shows for a number, and the number it then holds: a
// field holds the choice it shows.
macro_editor::Choice shownChoice(int32_t action, int32_t number)
{
    const macro::ArgumentKind kind = macro::argumentKind(action);
    // Hands and virtues start on no choice at all.
    if (number == 0 && (kind == macro::ArgumentKind::Hand || kind == macro::ArgumentKind::Virtue))
        return { number, std::string() };
    const std::vector<macro_editor::Choice> choices = macro_editor::argumentChoices(action);
    if (action == macro::kUseSkill) {
        // The first usable skill at or after the number, in number order:
        // a skill the list does not offer shows, and becomes, the next one
        // it does.
        const macro_editor::Choice* next = nullptr;
        for (const macro_editor::Choice& choice : choices) {
            // Picks the smallest offered skill number at or above the number. For example, offered
            // skills 3, 7 and 12 turn 5 into 7. Number 13 matches nothing here or below and ends
            // as "13 missing name".
            if (choice.number >= number && (!next || choice.number < next->number))
                next = &choice;
        }
        if (next)
            return *next;
    }
    for (const macro_editor::Choice& choice : choices) {
        if (choice.number == number)
            return choice;
    }
    // A spell the table does not know has the name the macro file writes
    // for it.
    if (kind == macro::ArgumentKind::Spell)
        return { number, service<macro::SpellNames>().spellName(number) };
    // A number from the file that no table holds.
    char text[32];
    std::snprintf(text, sizeof text, "%d missing name", int(number));
    return { number, text };
}

// A field that opens its list on a press. It takes no typing: its text is
// the name of the choice it holds.
InputControl* comboField(int32_t x, int32_t art, bool centred, CGump* parent)
{
    // The field is placed 4 rows down in its row, with a width of 16 characters and the editor's
    // font and hue.
    auto* field = new InputControl(x, 4, EntryArt { art, art, 0 }, int32_t(EntryMode::ComboText), kFieldLength,
        kMacroEditorFont, kMacroEditorHue, false, centred);
    gumpLink(field, parent);
    return field;
}

} // namespace

namespace macro_editor {

std::string actionLabel(int32_t action)
{
    const std::string_view name = macro::actionName(action);
    if (!name.empty())
        return std::string(name);
    // An action without a name shows its number followed by "missing name".
    char text[32];
    std::snprintf(text, sizeof text, "%d missing name", int(action));
    return text;
}

std::vector<Choice> actionChoices()
{
    std::vector<Choice> choices;
    // Actions are offered in number order from 1. kNoneChoice comes last, so picking it can remove
    // a row.
    for (int32_t action = 1; action <= macro::kActionCount; ++action) {
        // "Command" comes only from the macro file.
        if (action != macro::kCommand)
            choices.push_back({ action, actionLabel(action) });
    }
    choices.push_back({ kNoneChoice, "(NONE)" });
    return choices;
}

std::vector<Choice> argumentChoices(int32_t action)
{
    std::vector<Choice> choices;
    switch (macro::argumentKind(action)) {
    case macro::ArgumentKind::Direction:
        for (int32_t i = 0; i < macro::kDirectionCount; ++i)
            choices.push_back({ i, kWalkChoices[i] });
        break;
    case macro::ArgumentKind::Window:
        for (int32_t i = 0; i < macro::kWindowNameCount; ++i) {
            // Minimize and Maximize leave out the windows they cannot fold.
            const bool foldable = i != macro::kOverview && i != macro::kMail && i != macro::kPartyManifest
                && i != macro::kPartyChat && i != macro::kGuild && i != macro::kQuestLog;
            if (foldable || action == macro::kOpen || action == macro::kClose)
                choices.push_back({ i, std::string(macro::windowName(i)) });
        }
        break;
    case macro::ArgumentKind::Skill: {
        const SkillNameTable& table = skillNameTable();
        // Skills follow the table's alphabetical order. A skill is listed only if bit 0 of its
        // usable flag is set.
        for (int32_t i = 0; i < table.count && i < SkillNameTable::kMaxSkills; ++i) {
            const int32_t skill = table.alphabetical[size_t(i)];
            if (table.usable[size_t(skill)] & 1)
                choices.push_back({ skill, std::string(table.nameOf(skill)) });
        }
        break;
    }
    case macro::ArgumentKind::Spell: {
        macro::SpellNames& spells = service<macro::SpellNames>();
        // Spells follow the table's index order, each listed under its id.
        for (int32_t i = 0; i < spells.spellCount(); ++i) {
            const int32_t id = spells.spellIdByIndex(i);
            choices.push_back({ id, spells.spellName(id) });
        }
        break;
    }
    case macro::ArgumentKind::Hand:
        choices = { { macro::kLeftHand, "Left Hand" }, { macro::kRightHand, "Right Hand" } };
        break;
    case macro::ArgumentKind::Virtue:
        choices = { { 1, "Honor" }, { 2, "Sacrifice" }, { 3, "Valor" } };
        break;
    // Kinds without choices return an empty list.
    default:
        break;
    }
    return choices;
}

} // namespace macro_editor

MacroCmdGump::MacroCmdGump(int32_t x, int32_t y, const macro::MacroAction& action)
    : CGump(x, y, nullptr, 1, kWidth, kHeight)
{
    setTypeName("macro cmd gump");
    addKind(GumpKind::MacroCommand);
    m_actionField = comboField(4, kActionFieldArt, true, this);
    // A kNone action keeps its value but shows no text.
    m_actionField->setValue(action.action);
    if (action.action != macro::kNone)
        m_actionField->setNarrowText(macro_editor::actionLabel(action.action));
    m_actionField->redraw();
    // A record keeps its own argument and text.
    rebuildArgumentField(action.argument, action.text, ArgumentSource::Record);
}

bool MacroCmdGump::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void MacroCmdGump::onRightUp(int32_t x, int32_t y)
{
    if (CGump* list = parent())
        list->onRightUp(x, y);
}

int32_t MacroCmdGump::action() const { return m_actionField->value(); }

void MacroCmdGump::rebuildArgumentField(int32_t argument, const std::u16string& text, ArgumentSource source)
{
    // Both argument fields are closed before either is rebuilt, so a row never keeps a field for
    // another kind.
    if (m_choiceField)
        closeGump(m_choiceField);
    if (m_textField)
        closeGump(m_textField);
    m_choiceField = nullptr;
    m_textField = nullptr;
    const int32_t number = action();
    // The argument field starts 4 columns to the right of the action field.
    const int32_t x = m_actionField->x() + m_actionField->width() + 4;
    if (isChoiceAction(number)) {
        m_choiceField = comboField(x, kArgumentFieldArt, false, this);
        const std::vector<macro_editor::Choice> choices = macro_editor::argumentChoices(number);
        int32_t value = argument;
        // A new action starts on the first choice (none for hands and
        // virtues); a record keeps its number, one no table holds too.
        const macro::ArgumentKind kind = macro::argumentKind(number);
        // A new action starts on its first choice. Hands and virtues keep 0, which shownChoice
        // shows as blank.
        if (source == ArgumentSource::NewAction && !choices.empty() && kind != macro::ArgumentKind::Hand
            && kind != macro::ArgumentKind::Virtue)
            value = choices.front().number;
        const macro_editor::Choice shown = shownChoice(number, value);
        m_choiceField->setValue(shown.number);
        m_choiceField->setNarrowText(shown.name);
        m_choiceField->redraw();
    } else if (isTextAction(number)) {
        m_textField = new UnicodeInputControl(x, 4, EntryArt { kArgumentFieldArt, kArgumentFieldArt, 0 },
            int32_t(EntryMode::Text), kMaxTextLength, kMacroEditorFont, kMacroEditorHue, true, false);
        m_textField->setText(text);
        gumpLink(m_textField, this);
        m_textField->redraw();
    }
}

void MacroCmdGump::onControlActivated(CGump* control)
{
    std::vector<macro_editor::Choice> choices;
    // Lists show ten rows, but direction and window lists show all their choices.
    int32_t rows = kDropDownRows;
    if (control == m_actionField) {
        choices = macro_editor::actionChoices();
    } else if (control == m_choiceField) {
        choices = macro_editor::argumentChoices(action());
        const macro::ArgumentKind kind = macro::argumentKind(action());
        if (kind == macro::ArgumentKind::Direction || kind == macro::ArgumentKind::Window)
            rows = int32_t(choices.size());
    } else {
        return;
    }
    auto* field = static_cast<InputControl*>(control);
    // The list opens under the field's bottom-left corner, 2 columns to the left, in screen
    // coordinates.
    int32_t x = -2;
    int32_t y = field->height();
    field->localToScreen(x, y);
    auto* list = new ListBoxControl(x, y, kDropDownArt, kMacroEditorFont, kMacroEditorHue, rows);
    for (const macro_editor::Choice& choice : choices)
        list->addItem(choice.number, choice.name);
    showListBox(list, field);
}

void MacroCmdGump::choose(CGump* field, int32_t value)
{
    auto* entry = static_cast<InputControl*>(field);
    if (field == m_actionField) {
        // An action is stored as picked. An argument goes through shownChoice, so an unoffered
        // skill becomes the next offered one.
        entry->setValue(value);
        entry->setNarrowText(macro_editor::actionLabel(value));
    } else {
        const macro_editor::Choice shown = shownChoice(action(), value);
        entry->setValue(shown.number);
        entry->setNarrowText(shown.name);
    }
    onControlChanged(field);
}

void MacroCmdGump::onControlChanged(CGump* control)
{
    // Rows live only in a macro list.
    auto* list = static_cast<MacroListGump*>(parent());
    // Picking "(NONE)" removes the row, and the gump is not used after that.
    if (control == m_actionField && action() == macro_editor::kNoneChoice && list) {
        list->removeRow(this);
        return;
    }
    if (control == m_actionField)
        rebuildArgumentField(0, std::u16string(), ArgumentSource::NewAction);
    if (list)
        list->onControlChanged(this);
}

macro::MacroAction MacroCmdGump::toAction() const
{
    macro::MacroAction out;
    out.action = action();
    // Rows without a choice field report argument 0.
    out.argument = m_choiceField ? m_choiceField->value() : 0;
    if (m_textField)
        out.text = m_textField->text();
    return out;
}

MacroListGump::MacroListGump(int32_t x, int32_t y, int32_t width, int32_t height)
    : CGump(x, y, nullptr, 1, width, height)
{
    setTypeName("macro list gump");
    auto* up = new Button(
        width - 8, 4, ButtonBehaviour::RepeatOnPress, 0, onParent<&MacroListGump::scrollUp>, kMacroUpArt, 0, false);
    up->setHoverArt(kMacroUpArt + 1);
    up->setVisible(false);
    gumpLink(up, this);
    auto* down = new Button(width - 8, height - 14, ButtonBehaviour::RepeatOnPress, 0,
        onParent<&MacroListGump::scrollDown>, kMacroDownArt, 0, false);
    down->setHoverArt(kMacroDownArt + 1);
    down->setVisible(false);
    gumpLink(down, this);
    m_up = GumpHandle(up);
    m_down = GumpHandle(down);
}

bool MacroListGump::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void MacroListGump::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    setDragAnchor(x, y);
    m_pressed = true;
}

void MacroListGump::onDrag(int32_t x, int32_t y)
{
    if (!m_pressed)
        return;
    // Dragging the list moves its parent window by the pointer's distance from the anchor.
    if (CGump* window = parent())
        window->moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void MacroListGump::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void MacroListGump::onRightUp(int32_t, int32_t)
{
    // A right click is passed to the window with point (0, 0).
    if (CGump* window = parent())
        window->onRightUp(0, 0);
}

void MacroListGump::placeRows()
{
    const int32_t count = int32_t(m_rows.size());
    // The scroll count is clamped to the range 0 to count - 1, so the last row can always reach
    // the top slot.
    m_rowsAbove = std::clamp(m_rowsAbove, 0, std::max(count - 1, 0));
    for (int32_t i = 0; i < count; ++i) {
        // Rows scrolled past sit whole row heights above y 14. A row is shown only if it starts at
        // y 8 or below that and ends inside the list.
        const int32_t y = kFirstRowY + (i - m_rowsAbove) * macro_editor::kRowHeight;
        m_rows[size_t(i)]->setLocation(kRowX, y);
        m_rows[size_t(i)]->setVisible(y >= 8 && y + macro_editor::kRowHeight <= height());
    }
    if (Button* up = upButton())
        up->setVisible(m_rowsAbove > 0);
    if (Button* down = downButton())
        down->setVisible(count - m_rowsAbove >= 2);
}

void MacroListGump::scrollUp()
{
    if (m_rowsAbove <= 0)
        return;
    --m_rowsAbove;
    placeRows();
}

void MacroListGump::scrollDown()
{
    // Stops once the last row is the top one.
    if (int32_t(m_rows.size()) - m_rowsAbove < 2)
        return;
    ++m_rowsAbove;
    placeRows();
}

void MacroListGump::addRow(const macro::MacroAction& action)
{
    // Nothing is added at kMaxRows, so a full macro has no empty row.
    if (int32_t(m_rows.size()) >= macro_editor::kMaxRows)
        return;
    // The row's y is set by placeRows.
    auto* row = new MacroCmdGump(kRowX, 0, action);
    gumpLink(row, this);
    m_rows.push_back(row);
    placeRows();
}

void MacroListGump::removeRow(MacroCmdGump* row)
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    if (found == m_rows.end())
        return;
    // Both flags are read before the erase, since a full list drops below kMaxRows once a row is
    // removed.
    const bool lowest = found + 1 == m_rows.end();
    const bool full = int32_t(m_rows.size()) == macro_editor::kMaxRows;
    m_rows.erase(found);
    closeGump(row);
    // An empty row stays at the end while the macro has room.
    if (lowest || full)
        addRow(macro::MacroAction {});
    placeRows();
    if (parent())
        parent()->onControlChanged(this);
}

void MacroListGump::clearRows()
{
    for (MacroCmdGump* row : m_rows)
        closeGump(row);
    m_rows.clear();
    m_rowsAbove = 0;
    // With no rows, placeRows hides both arrows.
    placeRows();
}

void MacroListGump::onControlChanged(CGump* control)
{
    // When the last row gains an action, a new empty row is appended if room remains.
    if (!m_rows.empty() && control == m_rows.back() && m_rows.back()->action() != macro::kNone
        && int32_t(m_rows.size()) < macro_editor::kMaxRows)
        addRow(macro::MacroAction {});
    if (parent())
        parent()->onControlChanged(this);
}

std::vector<macro::MacroAction> MacroListGump::actions() const
{
    std::vector<macro::MacroAction> out;
    for (const MacroCmdGump* row : m_rows) {
        // Rows holding kNone or kNoneChoice are left out.
        if (row->action() != macro::kNone && row->action() != macro_editor::kNoneChoice)
            out.push_back(row->toAction());
    }
    return out;
}
