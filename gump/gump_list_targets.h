#pragma once
// The mouse-button code's view of the gump list: every gump question and
// handler call of PointerTargets answered from the framework's list, hit
// test and handlers. What lies outside the list (the pointer's place, the
// keyboard's shift, the help request to the server) is left to the holder.
// Main thread only.

#include "gump/mouse_buttons.h"

class GumpListTargets : public PointerTargets {
public:
    bool isValid(CGump* gump) override;
    uint64_t lifeMark(CGump* gump) override;
    void toLocal(CGump* gump, int32_t& x, int32_t& y) override;
    CGump* parentOf(CGump* gump) override;
    CGump* hitTest(int32_t x, int32_t y, GumpHitMode mode) override;
    CGump* modalGump() override;
    std::vector<CGump*> topLevelGumps() override;
    bool isVisible(CGump* gump) override;
    bool containsPoint(CGump* gump, int32_t x, int32_t y) override;
    bool isBark(CGump* gump) override;
    CGump* childAt(CGump* gump, int32_t x, int32_t y) override;
    bool wantsLeaveNotice(CGump* gump) override;
    bool keepsCapture(CGump* gump) override;
    uint32_t containerItemAt(CGump* gump, int32_t x, int32_t y) override;
    CGump* hoveredGump() override;
    void setHoveredGump(CGump* gump) override;

    void leftDown(CGump* gump, int32_t x, int32_t y) override;
    void leftUp(CGump* gump, int32_t x, int32_t y) override;
    void rightDown(CGump* gump, int32_t x, int32_t y) override;
    void rightUp(CGump* gump, int32_t x, int32_t y) override;
    void drag(CGump* gump, int32_t x, int32_t y) override;
    void mouseOver(CGump* gump, int32_t x, int32_t y) override;
    void mouseLeave(CGump* gump) override;
    void hoverTick(CGump* gump) override;
};
