/*
 * Keeps the process-wide pixel-format flag and the small helpers the text drawers share: narrowing
 * a clip to a surface, picking a hue table entry and converting 5-5-5 colours when the 5-6-5
 * format is set.
 */
#include "text/text_surface.h"

#include "gfx/colour_tables.h"
#include "gfx/hue_table.h"

#include <algorithm>
#include <limits>

namespace {

bool g_pixelFormat565 = false;

} // namespace

int32_t clampedPosition(int64_t position)
{
    return int32_t(std::clamp<int64_t>(
        position, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

TextClip wholeSurface(const TextSurface& surface)
{
    return TextClip { 0, 0, surface.width, surface.height };
}

TextClip clipToSurface(const TextClip& clip, const TextSurface& surface)
{
    // A surface without pixels is met with an empty rectangle, so its clip is empty and callers
    // draw nothing.
    return clip.intersected(surface.pixels ? wholeSurface(surface) : TextClip {});
}

const HueEntry* textHueEntry(int32_t hue)
{
    if (hue < 1 || hue > kMaxTextHue)
        return nullptr;
    // Hue 1 selects the table's entry 0.
    return &hueTable().entry(hue - 1);
}

void setTextPixelFormat565(bool is565)
{
    g_pixelFormat565 = is565;
}

bool isTextPixelFormat565()
{
    return g_pixelFormat565;
}

uint16_t colourInPixelFormat(uint16_t colour)
{
    return g_pixelFormat565 ? convert555To565(colour) : colour;
}
