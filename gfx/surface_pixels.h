#pragma once
// Rows of back-buffer pixels written onto a screen surface in the surface's
// own format: copied as they are, or converted between the two 16-bit
// layouts, or widened to 32 bits with each channel's top bits repeated below
// it (so that white stays white). Main thread; no state.

#include "gfx/back_buffer.h"

#include "platform/display.h"

#include <cstdint>
#include <span>

// Writes `count` pixels of `source` (in `from`) to `destination` (in `to`).
void writeSurfacePixels(
    const uint16_t* source, int32_t count, BufferFormat from, uint8_t* destination, platform::SurfaceFormat to);

// Writes the rectangles (picture pixels, clipped to the surface) of a
// picture of width x height pixels held in a ring that starts at index
// `start`: picture pixel (x, y) is ring index (start + y * width + x) mod
// width * height. A picture held row by row is a ring that starts at 0.
void writeRingRects(const uint16_t* ring, int32_t width, int32_t height, int64_t start, BufferFormat from,
    std::span<const ScreenRect> rects, const platform::FrameSurface& surface);
