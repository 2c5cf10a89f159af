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
    flush();
    // A modifier's own press already counts in the state its event carries.
    m_modifiers |= modifierBit(key.code);
    const bool repeat = !m_pressed.insert({ key.code, key.scancode }).second;
    const uint16_t code = platform::virtualKeyForSdlKey(key.code, key.scancode, m_modifiers);
    if (code)
        m_heldCodes.insert(code);
    showHeldKeys();
    const platform::KeyStroke alone
        = platform::keyStrokeForSdlKey(true, key.code, key.scancode, m_modifiers, repeat, nullptr);
    // A key that types no printable character has no text after it.
    if (alone.ownCharacter < 0x20 || alone.ownCharacter == 0x7F) {
        m_window.deliverKeyStroke(alone);
        return;
    }
    // The text the key typed comes next; the window takes the two together.
    m_pendingDown = PendingDown { key, m_modifiers, repeat };
}

void SdlInputMirror::flush()
{
    if (!m_pendingDown)
        return;
    const PendingDown down = *m_pendingDown;
    m_pendingDown.reset();
    m_window.deliverKeyStroke(
        platform::keyStrokeForSdlKey(true, down.key.code, down.key.scancode, down.modifiers, down.repeat, nullptr));
}

void SdlInputMirror::keyUp(sdl::Key key)
{
    flush();
    m_modifiers &= uint16_t(~modifierBit(key.code));
    m_pressed.erase({ key.code, key.scancode });
    if (const uint16_t code = platform::virtualKeyForSdlKey(key.code, key.scancode, m_modifiers))
        m_heldCodes.erase(code);
    showHeldKeys();
    m_window.deliverKeyStroke(
        platform::keyStrokeForSdlKey(false, key.code, key.scancode, m_modifiers, false, nullptr));
}

void SdlInputMirror::textInput(const std::string& utf8)
{
    if (m_pendingDown) {
        const PendingDown down = *m_pendingDown;
        m_pendingDown.reset();
        m_window.deliverKeyStroke(platform::keyStrokeForSdlKey(
            true, down.key.code, down.key.scancode, down.modifiers, down.repeat, utf8.c_str()));
        return;
    }
    // Text with no key-down before it (an input method's).
    if (!platform::textInputIsTyping(m_modifiers))
        return;
    platform::KeyStroke stroke;
    platform::appendUtf8AsUtf16(utf8.c_str(), stroke.text);
    m_window.deliverKeyStroke(stroke);
}

void SdlInputMirror::releaseKeys()
{
    flush();
    while (!m_pressed.empty()) {
        const auto [code, scancode] = *m_pressed.rbegin();
        keyUp({ code, scancode });
    }
}

void SdlInputMirror::focusLost()
{
    // SDL lets every key go before it tells the window it lost the focus.
    releaseKeys();
    m_heldCodes.clear();
    showHeldKeys();
    m_focused = false;
    m_window.postMessage({ MessageKind::Activate, 0, 0, 0, 0 });
}

void SdlInputMirror::focusGained()
{
    flush();
    m_focused = true;
    m_window.postMessage({ MessageKind::Activate, 1, 0, 0, 0 });
}

} // namespace test
