/*
 * Answers PointerTargets' questions about gumps from the gump manager's list, hit test, hover and
 * modal state, and passes pointer events on to each gump's own handlers. Every query first checks
 * the gump with isValidGump and gives false, zero or null for a dead one, so the caller may hold
 * gump pointers across closes. The event forwarders do no such check and need a live gump. Points
 * arrive in screen space and are turned into the gump's local space before containment and child
 * lookups.
 */
#include "gump/gump_list_targets.h"

#include "gump/gump.h"
#include "gump/gump_manager.h"

bool GumpListTargets::isValid(CGump* gump) { return isValidGump(gump); }

// A dead gump gives zero and a live one gives its instance id, which the caller can compare with a
// mark it took earlier.
uint64_t GumpListTargets::lifeMark(CGump* gump) { return isValidGump(gump) ? gump->instanceId() : 0; }

void GumpListTargets::toLocal(CGump* gump, int32_t& x, int32_t& y)
{
    if (isValidGump(gump))
        gump->screenToLocal(x, y);
}

CGump* GumpListTargets::parentOf(CGump* gump) { return isValidGump(gump) ? gump->parent() : nullptr; }

CGump* GumpListTargets::hitTest(int32_t x, int32_t y, GumpHitMode mode)
{
    // No gump is excluded. Only SkipBarks lets the hit pass through overhead text that is not over
    // a mobile or corpse and is not equip info.
    return gumpHitTest(x, y, nullptr, mode == GumpHitMode::SkipBarks);
}

CGump* GumpListTargets::modalGump() { return gumpModal(); }

std::vector<CGump*> GumpListTargets::topLevelGumps()
{
    std::vector<CGump*> gumps;
    // This is a top-to-bottom snapshot. It stops at the first dead gump, because a dead gump's
    // next link cannot be followed.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        gumps.push_back(gump);
    return gumps;
}

bool GumpListTargets::isVisible(CGump* gump) { return isValidGump(gump) && gump->isVisible(); }

bool GumpListTargets::containsPoint(CGump* gump, int32_t x, int32_t y)
{
    if (!isValidGump(gump))
        return false;
    // x and y are copies, so turning them into local space leaves the caller's values alone.
    gump->screenToLocal(x, y);
    return gump->containsPoint(x, y);
}

bool GumpListTargets::isBark(CGump* gump)
{
    // A gump can carry several kinds, and one that is both overhead text and equip info does not
    // count as a bark.
    return isValidGump(gump) && gump->is(GumpKind::OverheadText) && !gump->is(GumpKind::EquipInfo);
}

CGump* GumpListTargets::childAt(CGump* gump, int32_t x, int32_t y)
{
    if (!isValidGump(gump))
        return nullptr;
    gump->screenToLocal(x, y);
    return gump->findChildAt(x, y, nullptr);
}

bool GumpListTargets::wantsLeaveNotice(CGump* gump) { return isValidGump(gump) && gump->wantsLeaveNotice(); }

bool GumpListTargets::keepsCapture(CGump* gump) { return isValidGump(gump) && gump->keepsPointerCapture(); }

uint32_t GumpListTargets::containerItemAt(CGump* gump, int32_t x, int32_t y)
{
    // The point goes to itemSerialAt as given, with no local conversion. The result is zero for a
    // dead gump or for one that is not a container window.
    return isValidGump(gump) && gump->is(GumpKind::ContainerGump) ? gump->itemSerialAt(x, y) : 0;
}

CGump* GumpListTargets::hoveredGump() { return gumpHovered(); }

void GumpListTargets::setHoveredGump(CGump* gump) { gumpSetHovered(gump); }

// These forwarders call the gump directly and need it to be live.
void GumpListTargets::leftDown(CGump* gump, int32_t x, int32_t y) { gump->onLeftDown(x, y); }

void GumpListTargets::leftUp(CGump* gump, int32_t x, int32_t y) { gump->onLeftUp(x, y); }

void GumpListTargets::rightDown(CGump* gump, int32_t x, int32_t y) { gump->onRightDown(x, y); }

void GumpListTargets::rightUp(CGump* gump, int32_t x, int32_t y) { gump->onRightUp(x, y); }

void GumpListTargets::drag(CGump* gump, int32_t x, int32_t y) { gump->onDrag(x, y); }

void GumpListTargets::mouseOver(CGump* gump, int32_t x, int32_t y) { gump->onMouseOver(x, y); }

void GumpListTargets::mouseLeave(CGump* gump) { gump->onMouseLeave(); }

void GumpListTargets::hoverTick(CGump* gump) { gumpHoverTick(gump); }
