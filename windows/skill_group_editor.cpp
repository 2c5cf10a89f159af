/*
 * Builds and runs the dialog that renames or deletes one skill group, and the free functions that
 * open it and delete a group for every window. The constructor paints the labels once into page 0
 * and links a name entry and three buttons as children; the buttons call back into renameGroup,
 * deleteGroup or the close handler. removeSkillGroup changes the table, saves it and then tells
 * each skill window and editor, so their stored group numbers stay in step with the table.
 * deleteGroup goes through removeSkillGroup and may find itself already closed when it returns.
 */
#include "windows/skill_group_editor.h"

#include "data/skill_groups.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "windows/skill_gump.h"

#include <string_view>
#include <vector>

namespace {

constexpr int32_t kGroupEditorFont = 1;
constexpr int32_t kGroupEditorHue = 902;
constexpr int32_t kGroupEntryArt = 5210;
constexpr int32_t kEntryReadOnlyArt = 5213;
constexpr int32_t kRenameArt = 5050;
constexpr int32_t kOtherArt = 5052;

// Rebuilds only the player's window, and only when one is open; playerSkillGump gives null
// otherwise.
void redrawPlayerSkills()
{
    if (SkillGump* skills = playerSkillGump())
        skills->rebuild();
}

} // namespace

// Centres the dialog in the game area: a game area 800 wide gives x = 400 - 100 = 300.
EditGroupGump::EditGroupGump(int32_t group)
    : CGump(gumpScreen().gameWidth / 2 - kWidth / 2, gumpScreen().gameHeight / 2 - kHeight / 2, nullptr, 1, kWidth,
        kHeight)
    , m_group(group)
{
    setTypeName("EditGroup gump");
    GumpPage& face = *page(0);
    face.allocate(kWidth, kHeight);
    drawNinePatch(kFrameArt, face, true);
    const TextSurface surface = face.surface();
    const TextClip clip { 0, 0, kWidth, kHeight };
    drawSkillText(surface, 20, 20, kGroupEditorFont, kGroupEditorHue, "Group Name:", clip);
    drawSkillText(surface, 16, 70, kGroupEditorFont, kGroupEditorHue, "Rename", clip);
    drawSkillText(surface, 84, 70, kGroupEditorFont, kGroupEditorHue, "Delete", clip);
    drawSkillText(surface, 140, 70, kGroupEditorFont, kGroupEditorHue, "Cancel", clip);

    auto* entry = new InputControl(20, 28, EntryArt { kGroupEntryArt, kEntryReadOnlyArt, 160 }, int32_t(EntryMode::Text),
        kMaxName, kGroupEditorFont, kGroupEditorHue, true, false);
    const SkillGroupTable& groups = skillGroupTable();
    // An out-of-range group leaves the entry empty instead of indexing past the names; the name is
    // cut to kMaxName (12) characters so it fits the entry's limit from the start.
    if (group >= 0 && group < groups.count)
        entry->setNarrowText(groups.names[size_t(group)].substr(0, size_t(kMaxName)));
    // The caret goes after the last character, so typing adds to the current name.
    entry->setCaret(int32_t(entry->text().size()));
    entry->redraw();
    gumpLink(entry, this);
    // Kept as a handle rather than a raw pointer, so nameEntry yields null once the entry is gone.
    m_entry = GumpHandle(entry);
    gumpLink(new Button(20, 80, ButtonBehaviour::ClickOnRelease, 0, onParent<&EditGroupGump::renameGroup>, kRenameArt,
                 kRenameArt + 1, false),
        this);
    gumpLink(new Button(84, 80, ButtonBehaviour::ClickOnRelease, 0, onParent<&EditGroupGump::deleteGroup>, kOtherArt,
                 kOtherArt + 1, false),
        this);
    // The third button only closes the dialog: it is Cancel.
    gumpLink(new Button(144, 80, ButtonBehaviour::ClickOnRelease, 0, closeButtonParent, kOtherArt, kOtherArt + 1, false),
        this);
}

EditGroupGump::~EditGroupGump() { deleteChildren(); }

InputControl* EditGroupGump::nameEntry() const { return static_cast<InputControl*>(m_entry.get()); }

void EditGroupGump::renameGroup()
{
    InputControl* entry = nameEntry();
    // A rename the table refuses still closes the dialog, but nothing is saved or redrawn.
    if (entry && skillGroupTable().rename(m_group, entry->narrowText())) {
        redrawPlayerSkills();
        saveSkillGroupsFile();
    }
    closeGump(this);
}

void EditGroupGump::deleteGroup()
{
    // The handle is taken before removeSkillGroup, because that call reaches groupRemoved on this
    // editor and closes it when m_group is the deleted group; the test keeps the dialog from being
    // closed a second time.
    GumpHandle self(this);
    removeSkillGroup(m_group);
    if (self)
        closeGump(this);
}

void EditGroupGump::groupRemoved(int32_t group)
{
    // Example: editing group 5 when group 3 is deleted, groups 4 and up move down one place, so
    // m_group becomes 4.
    if (m_group == group)
        closeGump(this);
    else if (m_group > group)
        --m_group;
}

void EditGroupGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    drawChildren(canvas);
}

bool EditGroupGump::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void EditGroupGump::onLeftDown(int32_t x, int32_t y)
{
    // No member is written unless the handle still holds the window after bringToFront.
    GumpHandle self(this);
    bringToFront(true);
    if (!self)
        return;
    // The anchor stored here is what onDrag measures the move from, as long as m_pressed is set.
    setDragAnchor(x, y);
    m_pressed = true;
}

void EditGroupGump::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    // Releases pointer capture only if this dialog holds it.
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void EditGroupGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void EditGroupGump::onDrag(int32_t x, int32_t y)
{
    if (m_pressed)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void EditGroupGump::onEnter() { renameGroup(); }

void EditGroupGump::onEscape() { closeGump(this); }

int32_t removeSkillGroup(int32_t group)
{
    // A negative answer means nothing was removed, so nothing is saved or notified.
    const int32_t moved = skillGroupTable().remove(group);
    if (moved < 0)
        return moved;
    saveSkillGroupsFile();
    // Handles first: an editor of the deleted group closes on the way.
    std::vector<GumpHandle> holders;
    // The list is walked into handles before any notice goes out, because a notice can close and
    // unlink a gump, and then next() could not be followed from it.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::SkillGump) || gump->typeName() == std::string_view("EditGroup gump"))
            holders.emplace_back(gump);
    }
    for (const GumpHandle& holder : holders) {
        CGump* gump = holder.get();
        // A window closed by an earlier notice leaves a null handle and is skipped.
        if (!gump)
            continue;
        if (gump->is(GumpKind::SkillGump))
            static_cast<SkillGump*>(gump)->groupRemoved(group);
        else
            static_cast<EditGroupGump*>(gump)->groupRemoved(group);
    }
    return moved;
}

EditGroupGump* openSkillGroupEditor(int32_t group)
{
    // Group 0 is where deleted groups' skills go, so it can't be edited; the upper bound keeps the
    // constructor's name lookup in range.
    if (group <= 0 || group >= skillGroupTable().count)
        return nullptr;
    // The loop stops at the first editor it finds; because each opening closes the one before,
    // there is at most one.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->typeName() == std::string_view("EditGroup gump")) {
            closeGump(gump);
            break;
        }
    }
    auto* editor = new EditGroupGump(group);
    gumpLink(editor, nullptr);
    // Focus goes straight to the name entry, so the player can type without clicking it.
    gumpSetFocus(editor->nameEntry());
    return editor;
}
