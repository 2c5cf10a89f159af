/*
 * Runs one frame through the wired services, choosing between a normal frame (world, gumps, step,
 * speech line) and a death-fade frame (darken, count, maybe text and end). startDeathFade and
 * endDeathFade set the counter that renderFrame reads, and they toggle the back buffer's
 * invalidation guard around it.
 */
#include "app/frame_render.h"

void centreInGameArea(
    int32_t gameWidth, int32_t gameHeight, int32_t gumpWidth, int32_t gumpHeight, int32_t& x, int32_t& y)
{
    // Each half is truncated on its own: a game area of 640x480 and a gump of 101x51 give x = 320
    // - 50 = 270 and y = 240 - 25 = 215.
    x = gameWidth / 2 - gumpWidth / 2;
    y = gameHeight / 2 - gumpHeight / 2;
}

FrameRenderer::FrameRenderer(FrameServices services)
    : m_services(std::move(services))
{
}

void FrameRenderer::startDeathFade()
{
    // The counter is 1 here and reaches 2 on the first faded frame, so the text comes on the 15th
    // faded frame and the fade ends on the 31st; a fade already running starts over.
    m_deathFadeCounter = 1;
    run(m_services.setDeadScreenFadeActive, true);
}

void FrameRenderer::endDeathFade()
{
    // Only a running fade redraws the whole screen on leaving.
    if (m_deathFadeCounter == 0)
        return;
    m_deathFadeCounter = 0;
    run(m_services.setDeadScreenFadeActive, false);
    run(m_services.invalidateWholeScreen);
}

void FrameRenderer::renderFrame()
{
    // An unwired connection check counts as no connection, so nothing runs, not even the frame's
    // step.
    bool connected = m_services.hasGameConnection && m_services.hasGameConnection();
    if (!connected)
        return;
    // An unwired visibility check counts as shown.
    const bool shown = !m_services.isShown || m_services.isShown();
    if (m_deathFadeCounter == 0) {
        if (shown) {
            run(m_services.renderWorldDirtyRects);
            run(m_services.redrawAllGumps);
        }
        // After the drawing, as the present step did it: the frame shown is
        // the state the frame began with.
        run(m_services.stepFrame);
        if (shown)
            run(m_services.refreshSpeechLine);
        return;
    }
    if (shown)
        run(m_services.darkenGameArea);
    ++m_deathFadeCounter;
    if (m_deathFadeCounter == kDeathTextFrame)
        run(m_services.showDeathText);
    if (m_deathFadeCounter >= kDeathFadeEnd) {
        m_deathFadeCounter = 0;
        // The guard first, or the whole-screen redraw would be dropped too.
        run(m_services.setDeadScreenFadeActive, false);
        run(m_services.invalidateWholeScreen);
        // The choice goes only if a connection is still there at the moment the fade ends.
        if (m_services.hasGameConnection && m_services.hasGameConnection())
            run(m_services.sendResurrectionChoice);
    }
    if (shown)
        run(m_services.redrawAllGumps);
    run(m_services.stepFrame);
    if (shown)
        run(m_services.refreshSpeechLine);
}
