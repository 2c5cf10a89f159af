/*
 * Counts the land pixels of a run-length coded world image into the pixels of a course map, then
 * turns those counts into colours. countMultiMapLand reads the image size from the header and maps
 * the course's world rectangle to image pixels. It then walks the runs in file order, placing each
 * land pixel inside the rectangle on a map pixel through an 8.8 fixed-point scale.
 * colourMultiMapLand takes those counts and picks each pixel's ramp entry relative to the highest
 * count. The two functions share no state.
 */
#include "windows/course_map_image.h"

#include <algorithm>

namespace {

// The caller must make sure four bytes exist at `at`; the only calls read offsets 0 and 4, after
// the size check against the 8-byte header.
uint32_t le32At(std::span<const uint8_t> bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
        | uint32_t(bytes[at + 3]) << 24;
}

constexpr size_t kHeaderSize = 8;
constexpr uint8_t kLandBit = 0x80;
constexpr uint8_t kRunMask = 0x7F;

} // namespace

std::vector<uint8_t> countMultiMapLand(std::span<const uint8_t> file, const CourseArea& area, int32_t mapWidth,
    int32_t mapHeight, int32_t shownWidth, int32_t shownHeight)
{
    // Clamping the shown size to the map keeps the counted area inside the map, so the map's scale
    // and indices stay valid for it.
    shownWidth = std::min(shownWidth, mapWidth);
    shownHeight = std::min(shownHeight, mapHeight);
    if (file.size() < kHeaderSize || shownWidth <= 0 || shownHeight <= 0)
        return {};
    const int64_t imageWidth = le32At(file, 0);
    const int64_t imageHeight = le32At(file, 4);
    if (imageWidth == 0 || imageHeight == 0)
        return {};
    // World cells to image pixels, in 64-bit so the product cannot overflow: x1 = 2560 with a
    // 1024-wide image gives 2560 × 1024 / 5120 = 512.
    const int64_t x1 = int64_t(area.x1) * imageWidth / kMultiMapWorldWidth;
    const int64_t x2 = int64_t(area.x2) * imageWidth / kMultiMapWorldWidth;
    const int64_t y1 = int64_t(area.y1) * imageHeight / kMultiMapWorldHeight;
    const int64_t y2 = int64_t(area.y2) * imageHeight / kMultiMapWorldHeight;
    // Map pixels per image pixel times 256. A 200-wide map over x2 − x1 = 100 gives 512, so each
    // image column spans two map columns. The max of 1 keeps an empty or inverted rectangle from
    // dividing by zero.
    const int64_t scaleX = int64_t(mapWidth) * 256 / std::max<int64_t>(x2 - x1, 1);
    const int64_t scaleY = int64_t(mapHeight) * 256 / std::max<int64_t>(y2 - y1, 1);
    std::vector<uint8_t> counts(size_t(shownWidth) * size_t(shownHeight), 0);
    // Both factors fit in 32 bits, so the product cannot overflow 64 bits.
    const uint64_t covered = uint64_t(imageWidth) * uint64_t(imageHeight);
    uint64_t position = 0;
    // Rows below the rectangle add nothing: reading stops there.
    const uint64_t lastRow = uint64_t(std::max<int64_t>(y2, 0));
    // position is the row-major index of the next pixel to decode.
    for (size_t at = kHeaderSize; at < file.size() && position < covered; ++at) {
        if (position / uint64_t(imageWidth) > lastRow)
            break;
        const uint8_t run = file[at];
        // A run that reaches past the image's last pixel is cut short there.
        const uint64_t length = std::min<uint64_t>(run & kRunMask, covered - position);
        // Runs without the land bit only move the position on.
        if (!(run & kLandBit)) {
            position += length;
            continue;
        }
        for (uint64_t i = 0; i < length; ++i, ++position) {
            const int64_t x = int64_t(position % uint64_t(imageWidth));
            const int64_t y = int64_t(position / uint64_t(imageWidth));
            if (x < x1 || x > x2 || y < y1 || y > y2)
                continue;
            // The rectangle's last column and row are inside it too: they
            // are kept on the map's last column and row.
            const int64_t mapX = std::min<int64_t>(((x - x1) * scaleX) >> 8, mapWidth - 1);
            // This is the same as (y − y1) × scaleY, shifted back from 8.8 fixed point.
            const int64_t mapY = std::min<int64_t>((y * scaleY - y1 * scaleY) >> 8, mapHeight - 1);
            // Pixels past the shown size are dropped rather than rescaled, which keeps the map's
            // own scale.
            if (mapX >= shownWidth || mapY >= shownHeight)
                continue;
            uint8_t& count = counts[size_t(mapY) * size_t(shownWidth) + size_t(mapX)];
            // Counts saturate at 255 instead of wrapping to 0.
            if (count < 255)
                ++count;
        }
    }
    return counts;
}

std::vector<uint16_t> colourMultiMapLand(std::span<const uint8_t> counts, const uint16_t (&ramp)[32])
{
    std::vector<uint16_t> colours(counts.size(), 0);
    // J, the highest count, sets the scale of the ramp.
    const int32_t highest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (highest == 0)
        return colours;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0)
            colours[i] = ramp[31 * (highest - counts[i]) / highest];
    }
    return colours;
}
