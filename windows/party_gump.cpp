/*
 * Builds and runs the party manifest window. The constructor sizes the window from gump art,
 * centres it on the game screen, records it in a process-wide handle that openPartyGump and
 * currentPartyGump read, and adds buttons whose ids onCommand switches on. Each draw blits the
 * page and children, then syncLootFlag carries the loot toggle to the party table and the server,
 * and repaint redraws the face only when the composed text changed. The leader-only buttons are
 * added and removed on request as leadership changes, and the window catches the pointer only on
 * its non-zero face pixels.
 */
#include "windows/party_gump.h"

#include "core/wide_text.h"
#include "data/targeting.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/toggle_control.h"
#include "text/ascii_font.h"
#include "windows/menubar.h"
#include "windows/party_table.h"
#include "windows/party_words.h"
#include "windows/speech_entry.h"
#include "windows/speech_packets.h"
#include "windows/system_text.h"
#include "world/object_manager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kPartyFrameArt = 2600;
constexpr int32_t kPartyRowArt = 1141;
constexpr int32_t kPartyTextHue = 902;
constexpr int32_t kPartyRowTop = 50;
constexpr int32_t kPartyRowStep = 25;
constexpr int32_t kPartyLabelArt = 4008;
constexpr const char* kPartyNoOneThere = "There is no one in that party slot.";
constexpr const char* kPartyNotInParty = "You are not in a party.";

// One handle for the whole process, so at most one window is found as the open one; the destructor
// empties it only while it still names that window.
GumpHandle& currentPartyHandle()
{
    static GumpHandle gump;
    return gump;
}

// The loot toggle's state as last seen by a draw (process-wide).
bool& lastSeenLootToggle()
{
    // Starting at true, a new window on a table flag of 0 sees its toggle unchecked: the state
    // differs, is recorded as false, then matches the table flag, so nothing is sent.
    static bool seen = true;
    return seen;
}

int32_t partyArtWidth(int32_t art)
{
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(art, width, height);
    return width;
}

// Measured in the constructor's initializer from the widths of gump arts 202 and 203 plus 455, so
// with non-negative widths the page is wider than the kFrameWidth frame drawn on it.
int32_t partyWindowWidth() { return partyArtWidth(202) + partyArtWidth(203) + 455; }

void partySystemMessage(const char* text) { addSystemMessage(0, 3, text); }

// Text with its top at `top` (the font draws at the baseline).
void drawPartyLabel(GumpPage& face, int32_t x, int32_t top, int32_t font, const std::string& text)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(font, text.c_str(), width, height, baseline);
    TextSurface surface = face.surface();
    drawAsciiText(x, top + baseline, font, kPartyTextHue, text.c_str(), surface, wholeSurface(surface));
}

void putSpeechLine(std::u16string_view text)
{
    // Fills the speech entry line with the text as party speech; tells and party messages start
    // from here.
    speechEntry().setLine(text, speech_type::kParty);
}

} // namespace

PartyGump::PartyGump()
    : CGump(0, 0, nullptr, 1, partyWindowWidth(), kHeight)
{
    setTypeName("PartyGump");
    addKind(GumpKind::PartyGump);
    const GumpScreen& screen = gumpScreen();
    // Centred on the game area: with a game area 600 high, the height 480 gives y = (600 - 480) /
    // 2 = 60.
    setLocation((screen.gameWidth - width()) / 2, (screen.gameHeight - kHeight) / 2);
    currentPartyHandle() = GumpHandle(this);
    // Kick buttons appear here only when the player leads at construction; showPartyLeaderButtons
    // adds them later otherwise.
    addKickButtons();
    // One tell button per slot at y = 50 + 25 * row with id kTellFirst + row: row 3 sits at y 125
    // with id 13.
    for (int32_t row = 0; row < PartyState::kSlots; ++row)
        addCommandButton(35, kPartyRowTop + kPartyRowStep * row, 4029, 4031, 4030, kTellFirst + row);
    addCommandButton(70, 310, 4029, 4031, 4030, kMessage);
    // The toggle starts from the table's loot flag; syncLootFlag reads it back on each draw.
    m_loot = new ToggleControl(70, 335, 4002, 4009, 2, kPartyTextHue, nullptr, partyTable().lootFlag() != 0, 0, 0);
    gumpLink(m_loot, this);
    addCommandButton(70, 360, 4014, 4016, 4015, kLeave);
    addAddMemberButton();
    // The OK button is centred on x 225, half of kFrameWidth, by taking off half its art width.
    addCommandButton(225 - partyArtWidth(249) / 2, 430, 249, 248, 247, kOk);
    // Allocated after the children and before the first repaint, which draws the face because
    // m_shown starts empty and the composed text never is.
    page(0)->allocate(width(), kHeight);
    repaint();
}

PartyGump::~PartyGump()
{
    // Children go first; the handle is reset only while it still names this window, so a newer
    // window's registration is kept.
    deleteChildren();
    if (currentPartyHandle().get() == this)
        currentPartyHandle() = GumpHandle();
}

Button* PartyGump::addCommandButton(int32_t x, int32_t y, int32_t up, int32_t down, int32_t hover, int32_t id)
{
    // The ids given to these buttons are the Command values onCommand switches on.
    auto* button = new Button(x, y, ButtonBehaviour::ClickOnRelease, 0, forwardButtonToOwner, up, down, false);
    button->setHoverArt(hover);
    button->setId(id);
    button->setPassId(true);
    gumpLink(button, this);
    return button;
}

void PartyGump::addKickButtons()
{
    // Non-leaders get no kick buttons; a later call after gaining leadership adds them.
    if (!partyTable().isLeader())
        return;
    for (int32_t row = 0; row < PartyState::kSlots; ++row) {
        // Only empty slots get a button, so repeated calls, one per member list, never stack
        // duplicates.
        if (!m_kicks[size_t(row)])
            m_kicks[size_t(row)]
                = GumpHandle(addCommandButton(80, kPartyRowTop + kPartyRowStep * row, 4017, 4019, 4018, kKickFirst + row));
    }
}

void PartyGump::removeKickButtons()
{
    for (GumpHandle& kick : m_kicks) {
        closeGump(kick.get());
        kick = GumpHandle();
    }
}

void PartyGump::addAddMemberButton()
{
    if (partyTable().isLeader() && !m_addMember)
        m_addMember = GumpHandle(addCommandButton(70, 385, 4008, 4010, 4009, kAddMember));
}

void PartyGump::removeAddMemberButton()
{
    closeGump(m_addMember.get());
    m_addMember = GumpHandle();
}

Button* PartyGump::kickButton(int32_t row) const
{
    // Null for a row outside 0..9 or a row with no kick button.
    return row >= 0 && row < PartyState::kSlots ? static_cast<Button*>(m_kicks[size_t(row)].get()) : nullptr;
}

Button* PartyGump::addMemberButton() const { return static_cast<Button*>(m_addMember.get()); }

void PartyGump::repaint()
{
    PartyTable& table = partyTable();
    const bool leader = table.isLeader();
    const bool loot = table.lootFlag() != 0;
    // The rows are kept apart: a member's name comes from the server and
    // may hold a line end of its own, which must not start another row.
    std::vector<std::string> rows;
    std::string shown;
    for (int32_t row = 0; row < PartyState::kSlots; ++row) {
        char line[48];
        // "[10] " plus at most 30 name bytes is 35 characters, inside the 48-byte buffer; longer
        // names are cut at 30 bytes.
        std::snprintf(line, sizeof line, "[%d] %.30s", row + 1, table.memberName(row).c_str());
        rows.emplace_back(line);
        shown += line;
        shown += '\n';
    }
    // The loot and leader labels are part of the composed text so that a change to either also
    // forces a redraw.
    shown += loot ? "Party can loot me\n" : "Party CANNOT loot me\n";
    shown += leader ? "Disband the party\nKick\nAdd New Member\n" : "Leave the party\n";
    // repaint runs on every draw; an unchanged text skips clearing and redrawing the face.
    if (shown == m_shown)
        return;
    m_shown = shown;

    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    // Zero pixels are the ones containsPoint treats as outside, so clearing makes every undrawn
    // pixel let the pointer through.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawNinePatchRecord(0, 0, kFrameWidth, kHeight, kPartyFrameArt, face, false);
    int32_t rowWidth = 0;
    int32_t rowHeight = 0;
    getGumpArtSize(kPartyRowArt, rowWidth, rowHeight);
    for (int32_t row = 0; row < PartyState::kSlots; ++row) {
        const std::string& line = rows[size_t(row)];
        // Row art is centred in the frame then shifted 45 right: a 300-pixel row art would start
        // at x (450 - 300) / 2 + 45 = 120.
        const int32_t x = (kFrameWidth - rowWidth) / 2 + 45;
        const int32_t y = kPartyRowTop + kPartyRowStep * row;
        drawGumpArt(copySpanTransparent, kPartyRowArt, face.target(), x, y);
        int32_t textWidth = 0;
        int32_t textHeight = 0;
        int32_t baseline = 0;
        measureAsciiText(2, line.c_str(), textWidth, textHeight, baseline);
        // Each label is centred inside its row art both ways, measured with the same font 2 it is
        // drawn in.
        drawPartyLabel(face, x + (rowWidth - textWidth) / 2, y + (rowHeight - textHeight) / 2, 2, line);
    }
    int32_t titleWidth = 0;
    int32_t titleHeight = 0;
    int32_t titleBaseline = 0;
    measureAsciiText(2, "Party Manifest", titleWidth, titleHeight, titleBaseline);
    drawPartyLabel(face, (kFrameWidth - titleWidth) / 2, 20, 2, "Party Manifest");
    drawPartyLabel(face, 40, 30, 1, "Tell");
    // Labels start 10 pixels past the end of art kPartyLabelArt placed at the buttons' x of 70,
    // since 70 + width + 10 = width + 80.
    const int32_t labelX = partyArtWidth(kPartyLabelArt) + 80;
    drawPartyLabel(face, labelX, 307, 2, "Send the party a message");
    drawPartyLabel(face, labelX, 334, 2, loot ? "Party can loot me" : "Party CANNOT loot me");
    // Leaders see Disband, a Kick header over the kick column at x 80 and Add New Member; members
    // see Leave at the same y.
    if (leader) {
        drawPartyLabel(face, labelX, 360, 2, "Disband the party");
        drawPartyLabel(face, 80, 30, 1, "Kick");
        drawPartyLabel(face, labelX, 385, 2, "Add New Member");
    } else {
        drawPartyLabel(face, labelX, 360, 2, "Leave the party");
    }
}

void PartyGump::syncLootFlag()
{
    // Only a change since the last draw counts, so a toggle left alone never overrides a flag set
    // elsewhere.
    const bool checked = m_loot->isChecked();
    if (checked == lastSeenLootToggle())
        return;
    lastSeenLootToggle() = checked;
    PartyTable& table = partyTable();
    // A flag the table already holds is not stored or sent again.
    if (uint8_t(checked) == table.lootFlag())
        return;
    table.setLootFlagValue(uint8_t(checked));
    // Outside a party the flag changes only locally.
    if (table.find(playerSerial()))
        sendPartyLootFlag();
}

void PartyGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // The face is blitted before syncLootFlag and repaint, so a change they make to it shows on
    // the next draw.
    drawPage(canvas);
    drawChildren(canvas);
    syncLootFlag();
    repaint();
}

bool PartyGump::containsPoint(int32_t x, int32_t y)
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated() || x < 0 || y < 0 || x >= face->width || y >= face->height)
        return false;
    // Only painted pixels catch the pointer; zero ones let it through.
    return face->pixel(x, y) != 0;
}

void PartyGump::onLeftDown(int32_t x, int32_t y)
{
    // Taken before bringToFront and tested after, so no member is touched if the window is gone by
    // then.
    GumpHandle self(this);
    bringToFront(false);
    if (!self)
        return;
    setDragAnchor(x, y);
    m_dragging = true;
}

void PartyGump::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void PartyGump::onDrag(int32_t x, int32_t y)
{
    // The window follows the pointer by its offset from the anchor set on the left press.
    if (m_dragging)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void PartyGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void PartyGump::onCommand(int32_t commandId)
{
    PartyTable& table = partyTable();
    // Membership means the player's own serial appears in a row.
    const bool inParty = table.find(playerSerial()).has_value();
    // Tell ids 10 to 19 map to slots: id 13 is row 3 and fills the speech line with "t4".
    if (commandId >= kTellFirst && commandId < kTellFirst + PartyState::kSlots) {
        const int32_t row = commandId - kTellFirst;
        if (table.memberSerial(row) == 0) {
            partySystemMessage(kPartyNoOneThere);
            return;
        }
        putSpeechLine(bytesToWideString("t" + std::to_string(row + 1)));
    } else if (commandId >= kKickFirst && commandId < kKickFirst + PartyState::kSlots) {
        const uint32_t serial = table.memberSerial(commandId - kKickFirst);
        if (serial == 0) {
            partySystemMessage(kPartyNoOneThere);
        } else if (!table.isLeader()) {
            partySystemMessage("You are not the party leader. You shouldn't have this button.");
        } else {
            sendPartyRemoveMember(serial);
            // The row is emptied and the face redrawn at once, ahead of any member list the server
            // sends.
            table.clearRowsOf(serial);
            repaint();
        }
    } else if (commandId == kAddMember) {
        // The add request goes out only while no target cursor is up.
        if (!targetingState().targetingActive)
            sendPartyAddMember(0);
    } else if (commandId == kMessage) {
        // The message button puts a single space in the speech line as party speech.
        if (inParty)
            putSpeechLine(u" ");
        else
            partySystemMessage(kPartyNotInParty);
    } else if (commandId == kLeave) {
        if (inParty)
            sendPartyRemoveMember(playerSerial());
        else
            partySystemMessage(kPartyNotInParty);
    } else if (commandId == kOk) {
        closeGump(this);
    }
}

PartyGump* currentPartyGump() { return static_cast<PartyGump*>(currentPartyHandle().get()); }

PartyGump* openPartyGump()
{
    // An open window is raised and kept on screen instead of making a second one.
    if (PartyGump* open = currentPartyGump()) {
        open->raiseReopened(false);
        open->clampToScreen();
        return open;
    }
    // A new window is linked at top level and placed below the menu bar.
    auto* gump = new PartyGump();
    gumpLink(gump, nullptr);
    moveBelowMenubar(*gump);
    return gump;
}
