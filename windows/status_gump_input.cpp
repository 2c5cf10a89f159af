// What the player does on a status gump: clicks and double clicks, targets,
// the rename entry, hovering, and opening it from a paperdoll.
#include "windows/status_gump.h"

#include "data/character_names.h"
#include "data/client_services.h"
#include "data/targeting.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "windows/window_packets.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <cstdlib>

namespace {

// Shown in a waiting box when validateCharacterName returns nonzero.
constexpr const char* kUnacceptableName = "Unacceptable name.";

GumpHandle& highlightSource()
{
    // A single handle shared by every status gump, naming the gump whose hover set the player's
    // highlight.
    static GumpHandle gump;
    return gump;
}

} // namespace

CGump* highlightingStatusGump() { return highlightSource().get(); }

void clearStatusHighlight()
{
    // The highlighted object is invalidated before its serial is zeroed, so it redraws without the
    // highlight.
    highlightSource() = GumpHandle();
    PlayerMobile* self = player();
    if (!self || self->highlightedSerial == 0)
        return;
    if (WorldObject* object = findObjectBySerial(self->highlightedSerial))
        object->invalidate();
    self->highlightedSerial = 0;
}

void StatusGump::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    m_pressed = true;
    m_rightHeld = false;
    m_pressX = x;
    m_pressY = y;
    setDragAnchor(x, y);
    // The pending target is answered with this bar's mobile. completeTarget and bringToFront may
    // close this gump, so the handle is checked after each.
    if (isTargetPending()) {
        // A bar asks before a target that may flag the player only where the
        // facet follows the first facet's rules (the player's own never asks).
        completeTarget(mobile(), TargetQuestionScope::RuledFacet);
        if (!self)
            return;
    }
    // Every member of the group comes to the front, head first, before the press is counted.
    for (StatusGump* member : groupMembers()) {
        member->bringToFront(false);
        if (!self)
            return;
    }
    m_clicks.press();
}

void StatusGump::onDrag(int32_t x, int32_t y)
{
    // The pointer held by the right button is on its way to close the gump:
    // it drags nothing (the anchor is the last left press's, anywhere).
    if (m_rightHeld)
        return;
    // A bar dragged out of the world view moves without a press of its own.
    if (m_pressed && m_clicks.clickState != 0 && (std::abs(x - m_pressX) > 4 || std::abs(y - m_pressY) > 4))
        m_clickSuppressed = true;
    dragTo(x, y);
}

void StatusGump::onLeftUp(int32_t, int32_t)
{
    GumpHandle self(this);
    // Holding Alt detaches the bar before any docking, so it can then dock alone to a new
    // candidate.
    if (service<GumpPointer>().isAltHeld())
        leaveGroup();
    if (m_snapCandidate && m_snapSide != NoSide)
        dockToCandidate();
    m_snapCandidate = nullptr;
    m_snapSide = NoSide;
    service<GumpPointer>().clearPointerCaptureIf(this);
    m_pressed = false;
    if (m_clickSuppressed) {
        m_clickSuppressed = false;
        m_clicks.reset();
        return;
    }
    // Only a second counted click fires the double click.
    if (m_clicks.clickState == 2) {
        m_clicks.reset();
        doubleClick();
    }
}

void StatusGump::onHoverTick()
{
    // When the counted click expires while the button is still held, the release that follows
    // counts as no click.
    if (m_clicks.expire() && m_pressed)
        m_clickSuppressed = true;
}

void StatusGump::doubleClick()
{
    // On the full page a double click only leaves the group. On the player's own bar it restores
    // the page. On any other bar it double-clicks the mobile, but only while a world view exists.
    if (!isMinimised()) {
        leaveGroup();
        return;
    }
    if (ownerSerial() == playerSerial()) {
        restoreToPage();
        return;
    }
    if (worldViewGump())
        doubleClickObject(mobile());
}

void StatusGump::onRightDown(int32_t, int32_t) { m_rightHeld = true; }

void StatusGump::onRightUp(int32_t, int32_t)
{
    m_rightHeld = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
    // The group is copied into handles first, so members already closed through another member's
    // closing come back null.
    std::vector<GumpHandle> members;
    for (StatusGump* member : groupMembers())
        members.emplace_back(member);
    for (const GumpHandle& member : members)
        closeGump(member.get());
}

void StatusGump::onMouseOver(int32_t, int32_t)
{
    GumpPointer& pointer = service<GumpPointer>();
    if (targetingState().targetingActive)
        pointer.setCursorKind(kTargetCursorKind);
    else
        pointer.setCursorForGumpType(0);
    Mobile* shown = mobile();
    PlayerMobile* self = player();
    // Nothing changes when the mobile is missing or is already highlighted. Otherwise the old
    // highlight is invalidated and this gump becomes its source.
    if (!shown || !self || self->highlightedSerial == shown->serial)
        return;
    if (WorldObject* previous = findObjectBySerial(self->highlightedSerial))
        previous->invalidate();
    self->highlightedSerial = shown->serial;
    highlightSource() = GumpHandle(this);
    shown->invalidate();
}

void StatusGump::onEnter()
{
    InputControl* entry = nameEntry();
    if (!entry)
        return;
    const std::string name = entry->narrowText();
    // A rejected name leaves the entry open and focused. An accepted one is sent, and focus is
    // released.
    if (validateCharacterName(name) != 0) {
        windowNotices().showWaitingBox(kUnacceptableName);
        return;
    }
    sendRenameRequest(ownerSerial(), name);
    gumpReleaseFocus();
}

void StatusGump::raiseForPaperdoll()
{
    GumpHandle self(this);
    if (ownerSerial() == playerSerial() && isMinimised())
        restoreToPage();
    moveToPartySlot();
    setVisible(true);
    clampToScreen();
    bringToFront(false);
    // leaveGroup runs only if the gump survived being restored and raised.
    if (self)
        leaveGroup();
}

StatusGump* openStatusFromPaperdoll(Mobile& mobile)
{
    const uint32_t serial = mobile.serial;
    StatusGump* gump = findStatusGumpOf(serial);
    if (gump) {
        GumpHandle alive(gump);
        gump->raiseForPaperdoll();
        // The gump is read back through the handle, so null is returned if raising closed it.
        gump = static_cast<StatusGump*>(alive.get());
    } else {
        // A new gump is a bar for any mobile but the player. The status request is sent in both
        // cases.
        gump = new StatusGump(&mobile, serial, serial != playerSerial());
        gumpLink(gump, nullptr);
    }
    sendStatusRequest(kStatusBarRequest, serial);
    return gump;
}
