#include "support/window_events.h"

#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"

namespace test {

namespace {

using platform::MessageKind;

uint16_t modifierBit(int32_t key)
{
    switch (key) {
    case sdl::keyOfScancode(224): return sdl::kModLeftControl;
    case sdl::keyOfScancode(225): return sdl::kModLeftShift;
    case sdl::keyOfScancode(226): return sdl::kModLeftAlt;
    case sdl::keyOfScancode(228): return sdl::kModRightControl;
    case sdl::keyOfScancode(229): return 0x0002;
    case sdl::keyOfScancode(230): return sdl::kModRightAlt;
    default: return 0;
    }
}

// The character the SDL window queues after the key itself.
uint32_t controlCharacterOf(uint16_t virtualKey)
{
    switch (virtualKey) {
    case platform::vk::kBackspace: return 8;
    case platform::vk::kTab: return 9;
    case platform::vk::kReturn: return 13;
    case platform::vk::kEscape: return 27;
    default: return 0;
    }
}

} // namespace

void SdlInputMirror::showHeldKeys()
{
    // SDL answers for the three modifiers from its modifier state, and for
    // every other key from the keys it saw go down.
    std::set<uint16_t> held = m_heldCodes;
    held.erase(platform::vk::kShift);
    held.erase(platform::vk::kControl);
    held.erase(platform::vk::kAlt);
    if (m_modifiers & sdl::kModShift)
        held.insert(platform::vk::kShift);
    if (m_modifiers & sdl::kModControl)
        held.insert(platform::vk::kControl);
    if (m_modifiers & sdl::kModAlt)
        held.insert(platform::vk::kAlt);
    for (uint16_t code : m_shownHeld) {
        if (!held.count(code))
            m_window.setKeyHeld(code, false);
    }
    for (uint16_t code : held)
        m_window.setKeyHeld(code, true);
    m_shownHeld = held;
}

void SdlInputMirror::keyDown(sdl::Key key)
{
    // A modifier's own press already counts in the state its event carries.
    m_modifiers |= modifierBit(key.code);
    const bool repeat = !m_pressed.insert({ key.code, key.scancode }).second;
    const uint16_t code = platform::virtualKeyForSdlKey(key.code, key.scancode, m_modifiers);
    if (!code) {
        showHeldKeys();
        return;
    }
    const bool alt = m_modifiers & sdl::kModAlt;
    uint32_t data = 1 | (uint32_t(key.scancode) << 16);
    if (alt)
        data |= platform::kKeyDataAltHeld;
    if (repeat)
        data |= platform::kKeyDataWasDown;
    m_heldCodes.insert(code);
    showHeldKeys();
    m_window.postMessage({ alt ? MessageKind::SysKeyDown : MessageKind::KeyDown, code, data, 0, 0 });
    if (const uint32_t character = controlCharacterOf(code); character && !alt)
        m_window.postMessage({ MessageKind::Char, character, 0, 0, 0 });
}

void SdlInputMirror::keyUp(sdl::Key key)
{
    m_modifiers &= uint16_t(~modifierBit(key.code));
    m_pressed.erase({ key.code, key.scancode });
    const uint16_t code = platform::virtualKeyForSdlKey(key.code, key.scancode, m_modifiers);
    if (!code) {
        showHeldKeys();
        return;
    }
    const bool alt = m_modifiers & sdl::kModAlt;
    uint32_t data = 1 | (uint32_t(key.scancode) << 16) | platform::kKeyDataWasDown | platform::kKeyDataReleased;
    if (alt)
        data |= platform::kKeyDataAltHeld;
    m_heldCodes.erase(code);
    showHeldKeys();
    m_window.postMessage({ alt ? MessageKind::SysKeyUp : MessageKind::KeyUp, code, data, 0, 0 });
}

void SdlInputMirror::textInput(const std::string& utf8)
{
    if (!platform::textInputIsTyping(m_modifiers))
        return;
    std::u16string units;
    platform::appendUtf8AsUtf16(utf8.c_str(), units);
    for (char16_t unit : units)
        m_window.postMessage({ MessageKind::Char, unit, 0, 0, 0 });
}

void SdlInputMirror::focusLost()
{
    // SDL lets every key go before it tells the window it lost the focus.
    while (!m_pressed.empty()) {
        const auto [code, scancode] = *m_pressed.rbegin();
        keyUp({ code, scancode });
    }
    m_heldCodes.clear();
    showHeldKeys();
    m_window.postMessage({ MessageKind::Activate, 0, 0, 0, 0 });
}

void SdlInputMirror::focusGained() { m_window.postMessage({ MessageKind::Activate, 1, 0, 0, 0 }); }

} // namespace test
