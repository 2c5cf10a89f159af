#pragma once
// Mouse buttons, the pointer capture and hover help. The window procedure
// hands every button message here and the game tick calls updatePointer once
// per input tick. Presses and releases become calls of the gump handlers; the
// gump that holds the capture gets the moves and releases until it lets go,
// is destroyed, or is found no longer valid. A press gives the capture for as
// long as its button is down: once every button is up again the capture goes
// back, unless the released gump took it anew while handling the release or
// keeps it on purpose (PointerTargets::keepsCapture). So a control that passes
// its release up to its parent, or a window that never lets go, cannot keep
// the pointer from every other window. When the pointer rests on an item
// in the world for the pre-delay, the server is asked for that item's help
// text (once per item until the pointer leaves it). Gumps are reached through
// PointerTargets (GumpListTargets over the gump list), the popups and world
// objects through the PointerWorld service the game windows install; this
// code never dereferences them. Main thread only.

#include "core/installed_service.h"

#include <cstdint>
#include <vector>

class CGump;
class WorldObject;

// Hit-test modes of the gump manager.
enum class GumpHitMode {
    IncludeBarks = 0,
    SkipBarks = 1,
};

// The side of the pointer's targets that is not the gump list: the help-text
// popup, the context popup, the world under the pointer and the highlighted
// window. The game windows install it; it answers "none" until then.
class PointerWorld {
public:
    virtual ~PointerWorld() = default;
    // The help-text popup (null when none) and its screen rectangle.
    virtual CGump* helpPopup() = 0;
    virtual void helpPopupRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height) = 0;
    virtual void closeHelpPopup() = 0;
    // The context popup: closes unless (x, y) is on it.
    virtual void closeContextPopupUnlessOn(int32_t x, int32_t y) = 0;

    // The world: the serial of the dynamic object under a client point (0 for
    // none or a static); the item under the pointer that hover help counts
    // (valid, an item, dynamic), or null.
    virtual uint32_t pickDynamicObjectAt(int32_t x, int32_t y) = 0;
    virtual WorldObject* pickHoverItem(int32_t x, int32_t y) = 0;
    virtual bool isValidObject(WorldObject* object) = 0;
    virtual uint32_t serialOf(WorldObject* object) = 0;

    // The player's highlighted window; clearHighlight redraws the highlighted
    // object and clears both the window and the serial.
    virtual CGump* highlightedWindow() = 0;
    virtual void clearHighlight() = 0;
};

class NoPointerWorld final : public PointerWorld {
public:
    CGump* helpPopup() override { return nullptr; }
    void helpPopupRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height) override
    {
        left = top = width = height = 0;
    }
    void closeHelpPopup() override { }
    void closeContextPopupUnlessOn(int32_t, int32_t) override { }
    uint32_t pickDynamicObjectAt(int32_t, int32_t) override { return 0; }
    WorldObject* pickHoverItem(int32_t, int32_t) override { return nullptr; }
    bool isValidObject(WorldObject*) override { return false; }
    uint32_t serialOf(WorldObject*) override { return 0; }
    CGump* highlightedWindow() override { return nullptr; }
    void clearHighlight() override { }
};

template <>
struct ServiceFallback<PointerWorld> {
    using Type = NoPointerWorld;
};

class PointerTargets {
public:
    virtual ~PointerTargets() = default;

    // Gumps.
    virtual bool isValid(CGump* gump) = 0;
    // The mark of the gump's life: 0 for a gump that is gone, and another
    // mark for a gump made since at the same address.
    virtual uint64_t lifeMark(CGump* gump) = 0;
    virtual void toLocal(CGump* gump, int32_t& x, int32_t& y) = 0;
    virtual CGump* parentOf(CGump* gump) = 0;
    virtual CGump* hitTest(int32_t x, int32_t y, GumpHitMode mode) = 0;
    virtual CGump* modalGump() = 0;
    // The top-level gumps, topmost first.
    virtual std::vector<CGump*> topLevelGumps() = 0;
    virtual bool isVisible(CGump* gump) = 0;
    virtual bool containsPoint(CGump* gump, int32_t x, int32_t y) = 0;
    // An overhead-text gump; the equipment-information popup is not one.
    virtual bool isBark(CGump* gump) = 0;
    virtual CGump* childAt(CGump* gump, int32_t x, int32_t y) = 0;
    virtual bool wantsLeaveNotice(CGump* gump) = 0;
    // Whether the gump keeps the capture after its button comes up (an item
    // held in the hand, an open list box).
    virtual bool keepsCapture(CGump* gump) = 0;
    // The serial of the item under a container window's local point, or 0;
    // 0 also for a gump that is no container window.
    virtual uint32_t containerItemAt(CGump* gump, int32_t x, int32_t y) = 0;
    virtual CGump* hoveredGump() = 0;
    virtual void setHoveredGump(CGump* gump) = 0;

    virtual void leftDown(CGump* gump, int32_t x, int32_t y) = 0;
    virtual void leftUp(CGump* gump, int32_t x, int32_t y) = 0;
    virtual void rightDown(CGump* gump, int32_t x, int32_t y) = 0;
    virtual void rightUp(CGump* gump, int32_t x, int32_t y) = 0;
    virtual void drag(CGump* gump, int32_t x, int32_t y) = 0;
    virtual void mouseOver(CGump* gump, int32_t x, int32_t y) = 0;
    virtual void mouseLeave(CGump* gump) = 0;
    virtual void hoverTick(CGump* gump) = 0;

    // Packet 0xB6 for the object's serial.
    virtual void sendObjectHelpRequest(uint32_t serial) = 0;
    virtual bool isShiftHeld() = 0;

    // The pointer's place in client coordinates: where the newest input put
    // it, and putting it where a button message says it is.
    virtual void pointerPosition(int32_t& x, int32_t& y) = 0;
    virtual void movePointer(int32_t x, int32_t y) = 0;
};

struct HoverHelpSettings {
    bool enabled = true;
    uint32_t preDelayMs = 1000;
    bool sticky = false;
    bool persistent = true;
};

class MouseButtons {
public:
    static constexpr uint32_t kHelpAnswerWaitMs = 2000;

    explicit MouseButtons(PointerTargets& targets);

    void setPointerCapture(CGump* gump);
    void releasePointerCaptureIf(CGump* gump);
    CGump* captureGump() const { return m_capture; }

    void onLeftButtonDown(int32_t x, int32_t y);
    void onLeftButtonUp(int32_t x, int32_t y);
    void onRightButtonDown(int32_t x, int32_t y);
    void onRightButtonUp(int32_t x, int32_t y);
    CGump* findRightClickGump(int32_t x, int32_t y);
    // Once per input tick.
    void updatePointer();

    void getPressPosition(int32_t& x, int32_t& y) const
    {
        x = m_pressX;
        y = m_pressY;
    }
    uint32_t getPressedObject() const { return m_pressedObjectSerial; }
    bool shiftAtLeftRelease() const { return m_shiftAtLeftRelease; }
    bool leftButtonDown() const { return m_leftButtonDown; }
    bool rightButtonDown() const { return m_rightButtonDown; }
    int32_t hoverState() const { return m_hoverState; }
    HoverHelpSettings& hoverHelpSettings() { return m_hoverSettings; }

private:
    // A gump held across a call into a gump's handler, which may close it
    // (or any other): live() gives it back only while it is still that gump.
    struct HeldGump {
        CGump* gump = nullptr;
        uint64_t mark = 0;
    };
    HeldGump hold(CGump* gump);
    CGump* live(const HeldGump& held);

    void commonFirstSteps(int32_t x, int32_t y);
    // The capture gump when valid; an invalid one is dropped.
    CGump* validCapture();
    void updateHoverHelp(int32_t x, int32_t y);
    // Strictly inside the help popup's rectangle.
    bool insideHelpPopup(int32_t x, int32_t y);
    // After the release handler of `released` ran: the capture goes back
    // unless a button is still down, the handler changed the capture (its
    // count of changes is no longer `changesBefore`), or the gump keeps it.
    void giveBackAfterRelease(CGump* released, uint32_t changesBefore);

    PointerTargets& m_targets;
    CGump* m_capture = nullptr;
    // Counts every set and release of the capture by the gumps.
    uint32_t m_captureChanges = 0;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    uint32_t m_pressedObjectSerial = 0;
    bool m_shiftAtLeftRelease = false;
    int32_t m_lastHoverX = -1;
    int32_t m_lastHoverY = 1;

    HoverHelpSettings m_hoverSettings;
    int32_t m_hoverState = 0;
    // The item the help waits for, and its serial: a pool gives a freed
    // item's address to the next item made, so the address alone cannot
    // tell the item the pointer rested on from one made later elsewhere.
    WorldObject* m_hoverItem = nullptr;
    uint32_t m_hoverSerial = 0;
    uint32_t m_hoverStart = 0;
    int32_t m_hoverLastX = 0;
    int32_t m_hoverLastY = 0;
    uint32_t m_hoverRequestTime = 0;
};
