#include "support/sdl_chords.h"

#include "platform/sdl/sdl_key_map.h"

#include <iterator>
#include <map>

namespace test {

namespace {

// SDL's codes for the keys without a character: the scancode with bit 30.
constexpr int32_t scancodeKey(int32_t scancode) { return scancode | (1 << 30); }

struct ModifierKey {
    uint32_t bit;
    int32_t sdlKey;
    int32_t scancode;
};

// In the order a hand presses them.
constexpr ModifierKey kModifierKeys[] = {
    { sdl_mod::kLeftControl, scancodeKey(224), 224 },
    { sdl_mod::kRightControl, scancodeKey(228), 228 },
    { sdl_mod::kLeftAlt, scancodeKey(226), 226 },
    { sdl_mod::kRightAlt, scancodeKey(230), 230 },
    { sdl_mod::kMode, scancodeKey(257), 257 },
    { sdl_mod::kLeftShift, scancodeKey(225), 225 },
};

} // namespace

int32_t sdlKeyFor(uint16_t virtualKey)
{
    static const std::map<uint16_t, int32_t> keys = [] {
        std::map<uint16_t, int32_t> found;
        auto take = [&found](int32_t sdlKey) {
            if (uint16_t code = platform::virtualKeyForSdlKey(sdlKey))
                found.emplace(code, sdlKey);
        };
        for (int32_t character = 1; character < 0x80; ++character)
            take(character);
        for (int32_t scancode = 0; scancode < 512; ++scancode)
            take(scancodeKey(scancode));
        return found;
    }();
    auto found = keys.find(virtualKey);
    return found == keys.end() ? 0 : found->second;
}

std::vector<platform::KeyStroke> sdlChord(
    uint16_t virtualKey, uint32_t sdlModifiers, const char* text, platform::ModifiedSymbol symbol)
{
    // The client reads the key code; the key's scancode is left 0.
    const int32_t sdlKey = sdlKeyFor(virtualKey);
    std::vector<platform::KeyStroke> strokes;
    uint32_t held = 0;
    // A modifier key's own event holds its bit once it went down, and no
    // longer once it came up, as SDL reports them.
    for (const ModifierKey& key : kModifierKeys) {
        if (!(sdlModifiers & key.bit))
            continue;
        held |= key.bit;
        strokes.push_back(platform::keyStrokeForSdlKey(true, key.sdlKey, key.scancode, held, false, nullptr));
    }
    strokes.push_back(platform::keyStrokeForSdlKey(true, sdlKey, 0, held, false, text, symbol));
    strokes.push_back(platform::keyStrokeForSdlKey(false, sdlKey, 0, held, false, nullptr));
    for (auto key = std::rbegin(kModifierKeys); key != std::rend(kModifierKeys); ++key) {
        if (!(sdlModifiers & key->bit))
            continue;
        held &= ~key->bit;
        strokes.push_back(platform::keyStrokeForSdlKey(false, key->sdlKey, key->scancode, held, false, nullptr));
    }
    return strokes;
}

} // namespace test
