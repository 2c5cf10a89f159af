#pragma once
// One game frame: the world's dirty rectangles, then every gump over the
// client area (which presents), then the game steps what changes once a
// frame, then the speech line.
// While the death fade runs, the game area is darkened one step per frame
// instead; "You are dead." appears on the frame at which the counter becomes
// 16 and at 32 the fade ends with the resurrection choice sent to the server.
// A hidden window is drawn nothing, but its frames step all the same: the
// game's pace never follows the screen. The services belong to the world,
// the gump framework and the network; one not wired is skipped. Main thread
// only.

#include <cstdint>
#include <functional>

struct FrameServices {
    std::function<bool()> hasGameConnection;
    // False while no one sees the window: the frame's state goes on (the
    // fade counts its frames, the frame steps) but nothing is drawn.
    std::function<bool()> isShown;
    std::function<void()> renderWorldDirtyRects;
    // Redraws every gump over the whole client area and presents it.
    std::function<void()> redrawAllGumps;
    // What advances once a frame, drawn or not.
    std::function<void()> stepFrame;
    std::function<void()> refreshSpeechLine;
    std::function<void()> darkenGameArea;
    // Shows "You are dead." (hue 0, font 3) centred in the game area.
    std::function<void()> showDeathText;
    std::function<void()> invalidateWholeScreen;
    // While the fade runs the back buffer drops every invalidation: the
    // darkened picture is neither redrawn piece by piece nor cleared.
    std::function<void(bool)> setDeadScreenFadeActive;
    // The resurrection-choice request with choice 2.
    std::function<void()> sendResurrectionChoice;
};

// The top-left that centres a gump of the given size in the game area, each
// half rounded toward zero.
void centreInGameArea(int32_t gameWidth, int32_t gameHeight, int32_t gumpWidth, int32_t gumpHeight, int32_t& x,
    int32_t& y);

class FrameRenderer {
public:
    static constexpr int32_t kDeathTextFrame = 16;
    static constexpr int32_t kDeathFadeEnd = 32;

    explicit FrameRenderer(FrameServices services);

    // The server's death notice.
    void startDeathFade();
    // Leaving the world: a fade still running ends where it is, without the
    // resurrection choice (its connection is gone) and without its text.
    void endDeathFade();
    int32_t deathFadeCounter() const { return m_deathFadeCounter; }

    void renderFrame();

private:
    void run(const std::function<void()>& service)
    {
        if (service)
            service();
    }
    void run(const std::function<void(bool)>& service, bool on)
    {
        if (service)
            service(on);
    }

    FrameServices m_services;
    int32_t m_deathFadeCounter = 0;
};
