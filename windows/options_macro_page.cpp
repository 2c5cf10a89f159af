// The options window's macro page: the working copy of the player's macros,
// one macro shown at a time with its key, its modifiers and its action rows;
// new, delete, previous and next. Apply makes the copy the program's list.

#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/toggle_control.h"
#include "platform/window.h"
#include "windows/macro_editor.h"
#include "windows/options_gump.h"

#include <iterator>

namespace {

// The key entry's art, used for both of the art slots it is given.
constexpr int32_t kKeyEntryArt = 2443;
constexpr int32_t kMacroFont = 1;
constexpr int32_t kMacroHue = 902;
constexpr int32_t kKeyNameLength = 16;
// The scan code's bits in the key data: takeCapturedKey shifts them down by 16, so key data
// 0x00480001 gives scan code 0x48.
constexpr uint32_t kScanCodeBits = 0x00FF0000;
// The y of the Shift, Alt and Ctrl toggles, in the order of m_modifiers and of the record's shift,
// alt and control flags.
constexpr int32_t kModifierY[3] = { 130, 158, 186 };
// One place per fixed label of the macro tab, taken in layout order by placeFixedLabels; a label
// with no place left is not drawn there.
constexpr int32_t kMacroLabelPlaces[][2] = { { 147, 135 }, { 212, 163 }, { 294, 135 }, { 294, 163 }, { 294, 191 },
    { 147, 215 } };

// A button of the macro page: its x, its up, down and hover art, the command its id carries to
// onCommand, and whether it fires again while held.
struct MacroButton {
    int32_t x;
    int32_t up;
    int32_t down;
    int32_t hover;
    int32_t command;
    bool repeats;
};
constexpr MacroButton kMacroButtons[] = {
    { 162, 2460, 2461, 2462, OptionsGump::kNewMacroCommand, false },
    { 215, 2463, 2464, 2465, OptionsGump::kDeleteMacroCommand, false },
    { 283, 2466, 2467, 2468, OptionsGump::kPreviousMacroCommand, true },
    { 367, 2469, 2470, 2471, OptionsGump::kNextMacroCommand, true },
};

} // namespace

// Builds the controls of the macro tab, each in the tab's group so it shows only with that tab,
// and then fills them from the first record.
void OptionsGump::buildMacroPage()
{
    // The page always shows a record: a blank one when there is none.
    if (m_macros.empty())
        m_macros.emplace_back();
    // Safe as an index: the list was made non-empty just above.
    m_currentMacro = 0;
    m_actionList = new MacroListGump(130, 220, 314, 70);
    m_actionList->setGroup(kMacroTab);
    gumpLink(m_actionList, this);
    // The buttons pass their command ids to this window; Previous and Next repeat while held, New
    // and Delete act once on release.
    for (const MacroButton& spec : kMacroButtons) {
        auto* button = new Button(spec.x, 111, spec.repeats ? ButtonBehaviour::RepeatOnPress : ButtonBehaviour::ClickOnRelease,
            0, forwardButtonToOwner, spec.up, spec.down, false);
        button->setHoverArt(spec.hover);
        button->setId(spec.command);
        button->setPassId(true);
        button->setGroup(kMacroTab);
        gumpLink(button, this);
    }
    for (int32_t i = 0; i < 3; ++i) {
        m_modifiers[i] = new ToggleControl(258, kModifierY[i], 2151, 2153, kMacroFont, kMacroHue, "", false, 0, 0);
        m_modifiers[i]->setHoverArts(2152, 2154);
        m_modifiers[i]->setGroup(kMacroTab);
        gumpLink(m_modifiers[i], this);
    }
    m_keyEntry = new InputControl(143, 163, EntryArt { kKeyEntryArt, kKeyEntryArt, 0 }, int32_t(EntryMode::Text),
        kKeyNameLength, kMacroFont, kMacroHue, true, false);
    m_keyEntry->setGroup(kMacroTab);
    gumpLink(m_keyEntry, this);
    placeFixedLabels(kMacroTab, kMacroLabelPlaces, std::size(kMacroLabelPlaces));
    showMacro();
}

// True only while the key entry holds the gump focus; no key entry means false.
bool OptionsGump::keyEntryFocused() const { return m_keyEntry && gumpFocus() == m_keyEntry; }

void OptionsGump::showMacro()
{
    // Null when no record is current, for instance after the last one was deleted; every control
    // is then shown blank.
    const macro::MacroRecord* record
        = m_currentMacro >= 0 && size_t(m_currentMacro) < m_macros.size() ? &m_macros[size_t(m_currentMacro)] : nullptr;
    // A record whose keyData is 0 has no key yet and shows an empty entry.
    m_keyEntry->setNarrowText(
        record && record->keyData != 0 ? std::string(macro::keyNameForScanCode(record->scanCode()).substr(0, 19)) : "");
    m_keyEntry->redraw();
    const bool flags[3] = { record && record->shift, record && record->alt, record && record->control };
    for (int32_t i = 0; i < 3; ++i) {
        m_modifiers[i]->setChecked(flags[i]);
        m_modifiers[i]->redraw();
    }
    m_actionList->clearRows();
    // One row per action, then an empty row where a new action can be added, unless the record
    // already holds kMaxActions.
    for (int32_t i = 0; record && i < record->count; ++i)
        m_actionList->addRow(record->actions[size_t(i)]);
    if (!record || record->count < macro::kMaxActions)
        m_actionList->addRow(macro::MacroAction {});
}

void OptionsGump::takeCapturedKey(uint16_t virtualKey, uint32_t keyData)
{
    if (m_currentMacro < 0 || size_t(m_currentMacro) >= m_macros.size())
        return;
    // The key is known by its place on the keyboard, whatever NumLock made
    // of it: keypad 8 is "Num 8" whether it gave Up or the digit.
    const uint32_t place = keyData & (kScanCodeBits | platform::kKeyDataExtended);
    // A key the macro file cannot name (the system keys, F13 and up, Pause)
    // is not taken: its macro would be dropped at the next reading.
    if (virtualKey == 0 || macro::keyNameForScanCode(int32_t((place & kScanCodeBits) >> 16)).empty())
        return;
    // Only the key changes; the modifiers are kept as their toggles set them.
    macro::MacroRecord& record = m_macros[size_t(m_currentMacro)];
    record.virtualKey = virtualKey;
    record.keyData = place;
    showMacro();
}

void OptionsGump::macroCommand(int32_t commandId)
{
    // Any page button ends key capture, so the next key is typed again rather than taken for the
    // macro.
    if (keyEntryFocused())
        gumpReleaseFocus();
    const int32_t count = int32_t(m_macros.size());
    switch (commandId) {
    case kNewMacroCommand:
        // A new blank record goes at the end and becomes the one shown.
        m_macros.emplace_back();
        m_currentMacro = int32_t(m_macros.size()) - 1;
        break;
    case kDeleteMacroCommand:
        if (m_currentMacro < 0 || m_currentMacro >= count)
            return;
        // The next record moves up into the same index; deleting the last record moves back one,
        // so with 3 records deleting index 2 shows index 1, and deleting the only record leaves -1
        // and blank controls.
        m_macros.erase(m_macros.begin() + m_currentMacro);
        if (m_currentMacro >= int32_t(m_macros.size()))
            m_currentMacro = int32_t(m_macros.size()) - 1;
        break;
    case kPreviousMacroCommand:
        // Previous and Next stop at the ends of the list and redraw nothing.
        if (m_currentMacro <= 0)
            return;
        --m_currentMacro;
        break;
    case kNextMacroCommand:
        if (m_currentMacro + 1 >= count)
            return;
        ++m_currentMacro;
        break;
    default:
        return;
    }
    showMacro();
}

// Copies a change in one of the page's controls into the current record; a change in any other
// control is ignored.
void OptionsGump::macroControlChanged(CGump* control)
{
    if (m_currentMacro < 0 || size_t(m_currentMacro) >= m_macros.size())
        return;
    macro::MacroRecord& record = m_macros[size_t(m_currentMacro)];
    for (int32_t i = 0; i < 3; ++i) {
        if (control != m_modifiers[i])
            continue;
        // Toggle 0 is Shift, 1 is Alt and 2 is Ctrl, in the order of kModifierY.
        bool& flag = i == 0 ? record.shift : i == 1 ? record.alt : record.control;
        flag = m_modifiers[i]->isChecked();
        return;
    }
    if (control != m_actionList)
        return;
    // The record is rebuilt from the list's rows rather than edited in place, so reordered or
    // removed rows are taken as well.
    const std::vector<macro::MacroAction> actions = m_actionList->actions();
    record.count = 0;
    // Clears the old actions, so none are left past the new count.
    record.actions = {};
    for (const macro::MacroAction& action : actions) {
        if (record.count >= macro::kMaxActions)
            break;
        record.actions[size_t(record.count++)] = action;
    }
}
