/*
 * Converts rows of 16-bit back-buffer pixels, 5-5-5 or 5-6-5, into a platform surface's pixel
 * format, and copies rectangles of a ring-shaped back buffer onto such a surface.
 * writeSurfacePixels chooses the route: a plain memcpy when both sides have the same 16-bit form,
 * convert16 to add or drop green's low bit, and convert32 to widen to 32 bits. The converters are
 * templates, so the same expression runs on eight-lane vectors and on single scalars for the tail.
 * writeRingRects clips each rectangle, maps its rows into the ring from `start` and splits a row
 * where it wraps past the array's end.
 */
#include "gfx/surface_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Eight pixels at a time through the compiler's vector extension, which turns
// into the target's SIMD instructions; loads and stores are unaligned.
typedef uint16_t Narrow8 __attribute__((vector_size(16)));
// convert16 takes sixteen pixels per step, then eight, then the rest one by one.
constexpr int32_t kPixelLanes = 8;

template<typename V>
V load(const uint16_t* p)
{
    // memcpy lets `p` sit at any alignment.
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// 5-5-5 to 5-6-5: the green channel's new low bit is 0.
template<typename V>
V widenGreen(V p)
{
    return (p & 0x001F) | ((p & 0x7FE0) << 1);
}

template<typename V>
V narrowGreen(V p)
{
    return (p & 0x001F) | ((p >> 1) & 0x7FE0);
}

// To 32 bits: each channel's byte is its bits shifted to the top of the byte
// with their own top bits repeated below them. Worked in 16-bit lanes, blue
// and green in one word and red in another, which are then interleaved into
// the 32-bit pixels.
template<typename V>
V blueGreen555(V p)
{
    // For white, 0x7FFF: high = 0xF8F8, (high >> 5) & 0x0707 = 0x0707, so both bytes come out
    // 0xFF.
    V high = ((p << 6) & 0xF800) | ((p << 3) & 0x00F8);
    return high | ((high >> 5) & 0x0707);
}

template<typename V>
V red555(V p)
{
    // Red's bits 10-14 move to 3-7; the top byte of the word stays 0.
    V high = (p >> 7) & 0x00F8;
    return high | (high >> 5);
}

template<typename V>
V blueGreen565(V p)
{
    V blue = (p << 3) & 0x00F8;
    // Green has six bits here, so only its top two are repeated below it: green 63 gives 0xFC00 |
    // 0x0300 = 0xFF00.
    V green = (p << 5) & 0xFC00;
    return green | ((green >> 6) & 0x0300) | blue | (blue >> 5);
}

template<typename V>
V red565(V p)
{
    // Red's bits 11-15 move to 3-7.
    V high = (p >> 8) & 0x00F8;
    return high | (high >> 5);
}

template<typename Convert>
void convert16(const uint16_t* source, int32_t count, uint8_t* destination, Convert convert)
{
    int32_t i = 0;
    for (; i + 2 * kPixelLanes <= count; i += 2 * kPixelLanes) {
        Narrow8 first = convert(load<Narrow8>(source + i));
        Narrow8 second = convert(load<Narrow8>(source + i + kPixelLanes));
        std::memcpy(destination + 2 * i, &first, sizeof first);
        std::memcpy(destination + 2 * i + sizeof first, &second, sizeof second);
    }
    for (; i + kPixelLanes <= count; i += kPixelLanes) {
        Narrow8 out = convert(load<Narrow8>(source + i));
        std::memcpy(destination + 2 * i, &out, sizeof out);
    }
    for (; i < count; ++i) {
        uint16_t out = uint16_t(convert(source[i]));
        std::memcpy(destination + 2 * i, &out, sizeof out);
    }
}

template<typename BlueGreen, typename Red>
void convert32(const uint16_t* source, int32_t count, uint8_t* destination, BlueGreen blueGreen, Red red)
{
    int32_t i = 0;
    for (; i + kPixelLanes <= count; i += kPixelLanes) {
        Narrow8 p = load<Narrow8>(source + i);
        Narrow8 low = blueGreen(p);
        Narrow8 high = red(p);
        // Little-endian 32-bit pixels: the blue-green word, then the red one.
        Narrow8 first = __builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11);
        // The second half takes lanes 4-7 of both words.
        Narrow8 second = __builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(destination + 4 * i, &first, sizeof first);
        std::memcpy(destination + 4 * i + sizeof first, &second, sizeof second);
    }
    for (; i < count; ++i) {
        // The scalar path computes in 32 bits; casting the blue-green result to 16 bits keeps it
        // in the low word, and red goes in the high word.
        uint32_t out = uint32_t(uint16_t(blueGreen(uint32_t(source[i])))) | uint32_t(red(uint32_t(source[i]))) << 16;
        std::memcpy(destination + 4 * i, &out, sizeof out);
    }
}

} // namespace

void writeSurfacePixels(
    const uint16_t* source, int32_t count, BufferFormat from, uint8_t* destination, platform::SurfaceFormat to)
{
    // A zero or negative count writes nothing.
    if (count <= 0)
        return;
    bool from565 = from == BufferFormat::Rgb565;
    switch (to) {
    case platform::SurfaceFormat::Rgb555:
        if (from565)
            convert16(source, count, destination, [](auto p) { return narrowGreen(p); });
        else
            std::memcpy(destination, source, size_t(count) * sizeof(uint16_t));
        return;
    case platform::SurfaceFormat::Rgb565:
        if (from565)
            std::memcpy(destination, source, size_t(count) * sizeof(uint16_t));
        else
            convert16(source, count, destination, [](auto p) { return widenGreen(p); });
        return;
    // Four bytes per pixel: `destination` must hold 4 * count bytes.
    case platform::SurfaceFormat::Xrgb8888:
        if (from565)
            convert32(
                source, count, destination, [](auto p) { return blueGreen565(p); }, [](auto p) { return red565(p); });
        else
            convert32(
                source, count, destination, [](auto p) { return blueGreen555(p); }, [](auto p) { return red555(p); });
        return;
    }
}

void writeRingRects(const uint16_t* ring, int32_t width, int32_t height, int64_t start, BufferFormat from,
    std::span<const ScreenRect> rects, const platform::FrameSurface& surface)
{
    // The ring's pixel count, in 64 bits so width * height cannot overflow.
    const int64_t n = int64_t(width) * height;
    if (!ring || n <= 0 || !surface.pixels)
        return;
    // Brings a negative `start` into [0, n): n = 100, start = -30 gives -30 + 100 = 70.
    start = ((start % n) + n) % n;
    const int32_t bytes = platform::bytesPerPixel(surface.format);
    // Clipped to the smaller of surface and buffer, so neither is read or written outside.
    const ScreenRect limit { 0, 0, std::min(surface.width, width), std::min(surface.height, height) };
    for (const ScreenRect& rect : rects) {
        const ScreenRect r = rect.intersected(limit);
        if (r.isEmpty())
            continue;
        const int32_t count = r.width();
        // A row of the rectangle may run over the array's end once.
        int64_t index = (start + int64_t(r.top) * width + r.left) % n;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            // Rows are `pitch` bytes apart on the surface, which may exceed width * bytes.
            uint8_t* out = surface.pixels + ptrdiff_t(y) * surface.pitch + ptrdiff_t(r.left) * bytes;
            // With n = 100, index = 95 and count = 10, five pixels come from ring + 95 and the
            // other five from the ring's start.
            const int32_t first = int32_t(std::min<int64_t>(count, n - index));
            writeSurfacePixels(ring + index, first, from, out, surface.format);
            if (first < count)
                writeSurfacePixels(ring, count - first, from, out + ptrdiff_t(first) * bytes, surface.format);
            index += width;
            // Stepping one row past the end wraps back with one subtraction.
            if (index >= n)
                index -= n;
        }
    }
}
