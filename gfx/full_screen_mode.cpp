#include "gfx/full_screen_mode.h"

#include "data/text_table_scanner.h"

namespace {

constexpr int32_t kDefaultModeWidth = 640;
constexpr int32_t kDefaultModeHeight = 480;
// A mode beyond this is a damaged setting, not a screen: the back buffer
// would not fit in memory.
constexpr int32_t kLargestModeSide = 8192;

bool isUsableMode(int32_t width, int32_t height)
{
    return width >= kDefaultModeWidth && height >= kDefaultModeHeight && width <= kLargestModeSide
        && height <= kLargestModeSide;
}

} // namespace

bool parseFullScreenRes(std::string_view text, int32_t& width, int32_t& height)
{
    LineFields fields(text);
    int32_t w = 0, h = 0;
    if (!fields.readInt(w) || !fields.readChar('x') || !fields.readInt(h))
        return false;
    width = w;
    height = h;
    return true;
}

void chooseFullScreenMode(bool inWorld, std::string_view fullScreenRes, int32_t screenWidth, int32_t screenHeight,
    int32_t& width, int32_t& height)
{
    width = kDefaultModeWidth;
    height = kDefaultModeHeight;
    int32_t wantedWidth = 0, wantedHeight = 0;
    if (!inWorld || !parseFullScreenRes(fullScreenRes, wantedWidth, wantedHeight)
        || !isUsableMode(wantedWidth, wantedHeight))
        return;
    // A mode the screen refuses: 640x480 instead.
    const bool screenKnown = screenWidth > 0 && screenHeight > 0;
    if (!screenKnown || (wantedWidth <= screenWidth && wantedHeight <= screenHeight)) {
        width = wantedWidth;
        height = wantedHeight;
    }
}
