#include "support/sdl_chords.h"

#include "platform/sdl/sdl_key_map.h"
#include "support/sdl_keyboard.h"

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

// A key of the keyboard that gives a virtual key, and the lock state it
// gives it in (NumLock on for the keypad's digits).
struct ChordKey {
    int32_t sdlKey;
    int32_t scancode;
    uint32_t locks;
};

const ChordKey* chordKeyFor(uint16_t virtualKey)
{
    static const std::map<uint16_t, ChordKey> keys = [] {
        std::map<uint16_t, ChordKey> found;
        // The keys whose code NumLock does not change come first: the
        // navigation block's Home, arrows and the rest, and Clear, are the
        // keys a hand takes for those codes; the keypad's number keys give
        // the numpad's codes, with NumLock on.
        for (bool keypad : { false, true }) {
            for (const SdlPhysicalKey& key : sdlKeyboard()) {
                const uint32_t locks = keypad ? sdl_mod::kNumLock : 0;
                if (key.keypadNumber != keypad)
                    continue;
                if (uint16_t code = platform::virtualKeyForSdlKey(key.sdlKey, key.scancode, locks))
                    found.emplace(code, ChordKey { key.sdlKey, key.scancode, locks });
            }
        }
        return found;
    }();
    auto found = keys.find(virtualKey);
    return found == keys.end() ? nullptr : &found->second;
}

} // namespace

int32_t sdlKeyFor(uint16_t virtualKey)
{
    const ChordKey* key = chordKeyFor(virtualKey);
    return key ? key->sdlKey : 0;
}

std::vector<platform::KeyStroke> sdlPress(
    int32_t sdlKey, int32_t scancode, uint32_t sdlModifiers, const char* text, platform::ModifiedSymbol symbol)
{
    std::vector<platform::KeyStroke> strokes;
    // The lock keys' state goes with every key event; a modifier key's own
    // event holds its bit once it went down, and no longer once it came up,
    // as SDL reports them.
    uint32_t held = sdlModifiers;
    for (const ModifierKey& modifier : kModifierKeys)
        held &= ~modifier.bit;
    for (const ModifierKey& modifier : kModifierKeys) {
        if (!(sdlModifiers & modifier.bit))
            continue;
        held |= modifier.bit;
        strokes.push_back(platform::keyStrokeForSdlKey(true, modifier.sdlKey, modifier.scancode, held, false, nullptr));
    }
    strokes.push_back(platform::keyStrokeForSdlKey(true, sdlKey, scancode, held, false, text, symbol));
    strokes.push_back(platform::keyStrokeForSdlKey(false, sdlKey, scancode, held, false, nullptr));
    for (auto modifier = std::rbegin(kModifierKeys); modifier != std::rend(kModifierKeys); ++modifier) {
        if (!(sdlModifiers & modifier->bit))
            continue;
        held &= ~modifier->bit;
        strokes.push_back(
            platform::keyStrokeForSdlKey(false, modifier->sdlKey, modifier->scancode, held, false, nullptr));
    }
    return strokes;
}

std::vector<platform::KeyStroke> sdlChord(
    uint16_t virtualKey, uint32_t sdlModifiers, const char* text, platform::ModifiedSymbol symbol)
{
    const ChordKey* key = chordKeyFor(virtualKey);
    if (!key)
        return sdlPress(0, 0, sdlModifiers, text, symbol);
    return sdlPress(key->sdlKey, key->scancode, sdlModifiers | key->locks, text, symbol);
}

std::vector<platform::KeyStroke> sdlKeyPress(int32_t scancode, uint32_t sdlModifiers, bool typing)
{
    const SdlPhysicalKey* key = sdlKeyOfScancode(scancode);
    if (!key)
        return {};
    const char* text = typing && !key->text.empty() ? key->text.c_str() : nullptr;
    return sdlPress(key->sdlKey, key->scancode, sdlModifiers, text, platform::ModifiedSymbol::Unknown);
}

std::vector<platform::KeyStroke> sdlLonePress(const SdlPhysicalKey& key, bool numLock)
{
    const uint32_t locks = numLock ? sdl_mod::kNumLock : 0;
    const bool typing = !key.text.empty() && (!key.keypadNumber || numLock);
    return { platform::keyStrokeForSdlKey(
                 true, key.sdlKey, key.scancode, locks | key.modifierBit, false, typing ? key.text.c_str() : nullptr),
        platform::keyStrokeForSdlKey(false, key.sdlKey, key.scancode, locks, false, nullptr) };
}

void PhysicalKeyboard::send(platform::Window& window, const std::vector<PhysicalKeyEvent>& events)
{
    for (const PhysicalKeyEvent& event : events) {
        const SdlPhysicalKey& key = *sdlKeyOfScancode(event.scancode);
        m_held = event.down ? m_held | key.modifierBit : m_held & ~key.modifierBit;
        window.deliverKeyStroke(platform::keyStrokeForSdlKey(event.down, key.sdlKey, key.scancode, m_held, false, nullptr));
    }
}

} // namespace test
