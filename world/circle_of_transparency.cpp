/*
 * Fades statics that overlap a circle in the game area. One process-wide CircleOfTransparency
 * holds the radius, centre, squared radius, a shift used when r2 is a power of two, and a bounding
 * box. Every setter ends in rebuild, which recomputes these values and asks for the old and new
 * boxes to be redrawn. blitArtThroughCircle parks the span function and target in g_circleDraw, so
 * circleRun can turn each blitted run's pointer back into game-area x and y and hand the run to
 * circleSpan, which blends the pixels inside the circle.
 */
#include "world/circle_of_transparency.h"

#include "gfx/art_blitter.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_object.h"
#include "world/world_screen.h"
#include "world/world_settings.h"

#include <algorithm>

namespace {

// What the run adapter needs: a span callback has no context of its own.
struct CircleDraw {
    PixelSpanFn fn = nullptr;
    BlitTarget target;
};

// Holds values only for the length of one blitArtThroughCircle call, which resets it afterwards.
CircleDraw g_circleDraw;

void circleRun(uint16_t* destination, const uint16_t* source, int32_t count)
{
    const BlitTarget& target = g_circleDraw.target;
    ptrdiff_t offset = (destination - target.pixels) - target.origin;
    // Floor division, so runs above or left of the origin still map right: with pitch 800, an
    // offset of -1 gives row -1 and x 799.
    ptrdiff_t row = offset >= 0 ? offset / target.pitch : -((-offset + target.pitch - 1) / target.pitch);
    int32_t x = int32_t(offset - row * target.pitch);
    circleSpan(g_circleDraw.fn, destination, source, count, x, int32_t(row));
}

template <bool Shift>
uint16_t blendChannels(uint16_t over, uint16_t behind, int32_t d2, int32_t r2, int32_t shift)
{
    auto mix = [&](int32_t o, int32_t b) {
        // Weight d2 goes on the object pixel and r2 - d2 on the one behind, so d2 = r2 yields the
        // object and d2 = 0 yields what is behind.
        int32_t sum = o * d2 + b * (r2 - d2);
        // Shifting right by shift equals dividing by r2 only when r2 is 2 to the power shift,
        // which rebuild checks before setting a non-zero shift.
        return Shift ? sum >> shift : sum / r2;
    };
    // Channels are five bits each, at bits 10, 5 and 0. Each mix stays within 0..31 because the
    // two weights add up to r2.
    int32_t red = mix((over >> 10) & 31, (behind >> 10) & 31);
    int32_t green = mix((over >> 5) & 31, (behind >> 5) & 31);
    int32_t blue = mix(over & 31, behind & 31);
    return uint16_t((red << 10) | (green << 5) | blue);
}

// Asks for the circle's box `box` (game-area pixels) to be redrawn while the
// circle is in use.
void invalidateCircleBox(const ScreenRect& box)
{
    // Nothing is invalidated while the setting is off or the box is empty.
    if (!worldObjectSettings().useCircleTrans || box.isEmpty())
        return;
    const WorldScreen& screen = worldScreen();
    // The game-area box is moved into world pixels by adding the view origin.
    invalidateWorldRect({ box.left + screen.viewPixelX, box.top + screen.viewPixelY, box.right + screen.viewPixelX,
        box.bottom + screen.viewPixelY });
}

} // namespace

CircleOfTransparency& circleOfTransparency()
{
    static CircleOfTransparency circle;
    return circle;
}

void CircleOfTransparency::init()
{
    m_radius = kDefaultRadius;
    m_centreX = m_gameWidth / 2;
    m_centreY = m_gameHeight / 2;
    rebuild();
}

void CircleOfTransparency::setRadius(int32_t radius)
{
    m_radius = std::clamp(radius, kMinRadius, kMaxRadius);
    rebuild();
}

void CircleOfTransparency::setCentre(int32_t x, int32_t y)
{
    // The max with 0 keeps std::clamp's upper bound from falling below its lower bound when the
    // game area has no width or height.
    m_centreX = std::clamp(x, 0, std::max(m_gameWidth - 1, 0));
    m_centreY = std::clamp(y, 0, std::max(m_gameHeight - 1, 0));
    rebuild();
}

void CircleOfTransparency::setGameAreaSize(int32_t width, int32_t height)
{
    m_gameWidth = width;
    m_gameHeight = height;
    // Re-clamps the existing centre into the new size; setCentre also rebuilds.
    setCentre(m_centreX, m_centreY);
}

void CircleOfTransparency::rebuild()
{
    const ScreenRect before = m_bounds;
    m_r2 = m_radius * m_radius;
    m_shift = 0;
    // When r2 is a power of two, shift becomes its log2: radius 64 gives r2 4096 and shift 12.
    // Radius 3 gives r2 9 and shift 0, so blend divides.
    if ((m_r2 & (m_r2 - 1)) == 0) {
        while ((1 << m_shift) < m_r2)
            ++m_shift;
    }
    // The box reaches one pixel beyond the radius on each side.
    m_bounds = { m_centreX - m_radius - 1, m_centreY - m_radius - 1, m_centreX + m_radius + 1,
        m_centreY + m_radius + 1 };
    // A circle moved or resized (the settings, entering the world) fades
    // other pixels: where it was and where it is now are drawn again.
    if (m_bounds != before) {
        invalidateCircleBox(before);
        invalidateCircleBox(m_bounds);
    }
}

uint16_t CircleOfTransparency::blendShift(uint16_t over, uint16_t behind, int32_t d2, int32_t r2, int32_t shift)
{
    return blendChannels<true>(over, behind, d2, r2, shift);
}

uint16_t CircleOfTransparency::blendDivide(uint16_t over, uint16_t behind, int32_t d2, int32_t r2, int32_t shift)
{
    return blendChannels<false>(over, behind, d2, r2, shift);
}

uint16_t CircleOfTransparency::blend(uint16_t over, uint16_t behind, int32_t d2) const
{
    return m_shift != 0 ? blendShift(over, behind, d2, m_r2, m_shift) : blendDivide(over, behind, d2, m_r2, m_shift);
}

bool isInCircleOfTransparency(const WorldObject& object)
{
    if (object.isDynamic() || !object.hasItemTile())
        return false;
    const auto& item = static_cast<const StaticObject&>(object);
    if (item.graphic >= 6038 && item.graphic <= 6066)
        return false;
    const PlayerMobile* self = player();
    int32_t playerZ = self ? self->z : 0;
    // Only statics whose top is more than five units above the player can fade. Without a player,
    // the comparison uses z 0.
    if (item.z + item.tileHeight() <= playerZ + 5)
        return false;
    const WorldScreen& screen = worldScreen();
    // screenRect is in world pixels; subtracting the view origin gives the game-area coordinates
    // that the circle's bounds use.
    ScreenRect box { object.screenRect.left - screen.viewPixelX, object.screenRect.top - screen.viewPixelY,
        object.screenRect.right - screen.viewPixelX, object.screenRect.bottom - screen.viewPixelY };
    return box.overlaps(circleOfTransparency().bounds());
}

void invalidateCircleOfTransparency() { invalidateCircleBox(circleOfTransparency().bounds()); }

void circleSpan(PixelSpanFn fn, uint16_t* destination, const uint16_t* source, int32_t count, int32_t x, int32_t y)
{
    const CircleOfTransparency& circle = circleOfTransparency();
    int32_t r2 = circle.radiusSquared();
    int32_t dy = y - circle.centreY();
    int32_t dy2 = dy * dy;
    // A row that lies entirely outside the circle goes to fn in a single call.
    if (dy2 > r2) {
        fn(destination, source, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t dx = x + i - circle.centreX();
        int32_t d2 = dy2 + dx * dx;
        if (d2 > r2) {
            fn(destination + i, source + i, 1);
            continue;
        }
        uint16_t behind = destination[i];
        uint16_t over = source[i];
        // For any span function other than a plain copy, fn writes into a copy of the background
        // pixel, so the pixel fn would produce is what gets blended.
        if (fn != copySpan) {
            uint16_t drawn = behind;
            fn(&drawn, source + i, 1);
            over = drawn;
        }
        destination[i] = circle.blend(over, behind, d2);
    }
}

void blitArtThroughCircle(
    PixelSpanFn fn, const ArtImage* image, const BlitTarget& target, const ScreenRect* clip, int32_t x, int32_t y)
{
    // circleRun divides by the pitch, so a non-positive pitch draws nothing.
    if (target.pitch <= 0)
        return;
    g_circleDraw = { fn, target };
    blitArtClipped(circleRun, image, target, clip, x, y);
    // Cleared so that no later run reads a stale function or target.
    g_circleDraw = {};
}
