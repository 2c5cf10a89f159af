#pragma once
// The messenger's windows that lie down as an icon (the Messages window, the
// conference chat, the GM chat): laid down, the icon alone is drawn and takes
// the pointer by its pixels, and no child is found under it. Main thread only.

#include "gump/control_gump.h"

#include <cstdint>

class LaidDownWindow : public ControlGump {
public:
    using ControlGump::ControlGump;

    CGump* findChildAt(int32_t x, int32_t y, CGump* excluded) override;
    void draw(GumpCanvas& canvas) override;
    bool containsPoint(int32_t x, int32_t y) override;

    // A window opened at its default place, the top left of the screen,
    // starts just below the menubar when the two would meet. Where the move
    // pushes its bottom past the game area's, it is made shorter by that
    // much, by its own resize (which keeps its minimum size), so that its
    // input line and its grip stay on the game area.
    void moveBelowMenubar();

protected:
    // The icon the window shows laid down.
    virtual int32_t laidDownArt() const = 0;
    // The open window: its children alone, unless a window draws a face.
    virtual void drawOpen(GumpCanvas& canvas) { drawChildren(canvas); }
    virtual bool openContains(int32_t x, int32_t y) { return faceOrChildContains(nullptr, x, y); }
};
