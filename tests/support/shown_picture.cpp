/*
 * Reads a headless display's frame into a picture of 5-5-5 pixels, keeps it as a PNG with its
 * hash, counts pixels that differ between two pictures, and rates how well a text colour reads in
 * a rectangle. ScreenSettle carries the last present count, the last hash and a count of quiet
 * looks from one call to the next, so a test calls it once per update with the same display; a
 * false state clears all three.
 */
#include "support/shown_picture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace test {

ShownPicture shownPicture(const platform::HeadlessDisplay& display)
{
    ShownPicture picture { display.frameWidth(), display.frameHeight(), {} };
    // The casts to size_t keep width times height from overflowing a 32-bit product.
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = uint16_t(display.pixel(x, y));
    return picture;
}

uint64_t keepPicture(const ShownPicture& picture, const std::string& fileName)
{
    writeSurfacePng(picturePath(fileName), picture.pixels.data(), picture.width, picture.height, picture.width);
    return surfaceHash(picture.pixels.data(), picture.width, picture.height, picture.width);
}

int64_t differingPixels(const ShownPicture& a, const ShownPicture& b, std::span<const ScreenRect> leftOut)
{
    if (a.width != b.width || a.height != b.height)
        return std::max(int64_t(a.pixels.size()), int64_t(b.pixels.size()));
    int64_t differing = 0;
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y))
                continue;
            // none_of adds 1 only for a pixel outside every left-out rectangle; with an empty span
            // every difference counts.
            differing += std::none_of(
                leftOut.begin(), leftOut.end(), [x, y](const ScreenRect& rect) { return rect.contains(x, y); });
        }
    return differing;
}

double textContrast(
    const ShownPicture& picture, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t textColour)
{
    const auto luminance = [](uint16_t colour) {
        const auto linear = [](int32_t level) {
            const double value = level / 31.0;
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        // Red sits in bits 10-14, green in 5-9 and blue in 0-4; the weights sum to 1, so the ratio
        // runs from 1 up to 1.05/0.05, which is 21.
        return 0.2126 * linear(colour >> 10 & 31) + 0.7152 * linear(colour >> 5 & 31) + 0.0722 * linear(colour & 31);
    };
    std::map<uint16_t, int32_t> counts;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, picture.width); ++x)
            ++counts[uint16_t(picture.at(x, y) & 0x7FFF)];
    const uint16_t text = uint16_t(textColour & 0x7FFF);
    if (!counts.count(text))
        return 0;
    // When the text colour is the only colour present, the background stays the text colour and
    // the ratio is 1.
    uint16_t background = text;
    int32_t most = 0;
    for (const auto& [colour, count] : counts) {
        // With the map ordered and a strict comparison, a tie goes to the lower colour value.
        if (colour != text && count > most) {
            most = count;
            background = colour;
        }
    }
    const double a = luminance(text) + 0.05;
    const double b = luminance(background) + 0.05;
    return a > b ? a / b : b / a;
}

bool ScreenSettle::settled(bool state, const platform::HeadlessDisplay& display)
{
    if (!state) {
        m_seenPresent = -1;
        m_hasHash = false;
        m_quietLooks = 0;
        return false;
    }
    // The first look after the state holds only records the present count, so no earlier frame
    // counts.
    if (m_seenPresent < 0) {
        m_seenPresent = display.presentCount();
        return false;
    }
    if (display.presentCount() == m_seenPresent) {
        // Frames were composed meanwhile and found nothing to send: the
        // display shows the screen already.
        if (++m_quietLooks < kQuietLooks)
            return false;
        m_seenPresent = -1;
        m_hasHash = false;
        m_quietLooks = 0;
        return true;
    }
    m_quietLooks = 0;
    m_seenPresent = display.presentCount();
    const ShownPicture picture = shownPicture(display);
    const uint64_t hash = surfaceHash(picture.pixels.data(), picture.width, picture.height, picture.width);
    // A settled screen is two presents in a row with the same hash.
    if (m_hasHash && hash == m_hash) {
        m_seenPresent = -1;
        m_hasHash = false;
        return true;
    }
    m_hash = hash;
    m_hasHash = true;
    return false;
}

} // namespace test
