#pragma once
// A small three-art button: it shows its pressed art while pressed, its
// hover art while the pointer is over it and its normal art otherwise, and
// reports its event code to its listener when the button comes up. The
// points of its left and top edges are outside it. The creator sets the
// arts, the size and the listener. Main thread only.

#include "gump/gump.h"

#include <cstdint>

// What a SimpleButton reports its event code to (the window that owns it).
class SimpleButtonListener {
public:
    virtual ~SimpleButtonListener() = default;
    virtual void onButtonEvent(int32_t code) = 0;
};

class SimpleButton : public CGump {
public:
    SimpleButton();

    void setArts(int32_t normalArt, int32_t hoverArt, int32_t pressedArt);
    void setListener(SimpleButtonListener* listener, int32_t eventCode);

    void draw(GumpCanvas& canvas) override;
    // The art drawn, and nothing else.
    bool lookKey(uint64_t& key) override;
    // The left and top edges are outside.
    bool containsPoint(int32_t x, int32_t y) override { return x > 0 && x < width() && y > 0 && y < height(); }
    void onLeftDown(int32_t x, int32_t y) override;
    void onLeftUp(int32_t x, int32_t y) override;
    void onMouseOver(int32_t, int32_t) override { m_hovered = true; }
    void onMouseLeave() override { m_hovered = false; }
    bool isClosableByCloseAll() override { return false; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    int32_t currentArt() const;

protected:
    // The page shows the current art; after every change of state.
    void paintFace();
    void setPressed(bool pressed) { m_pressed = pressed; }

private:
    SimpleButtonListener* m_listener = nullptr;
    int32_t m_eventCode = 0;
    bool m_pressed = false;
    bool m_hovered = false;
    int32_t m_pressedArt = 0;
    int32_t m_hoverArt = 0;
    int32_t m_normalArt = 0;
};
