#include "platform/sdl/sdl_key_map.h"

#include "platform/virtual_keys.h"

#include <SDL.h>

#include <iterator>

namespace platform {

namespace {

// The key's place on the keyboard: its scancode, or where that is unknown
// (a key event made without one) the scancode its SDL key code names; 0 for
// a printable key without a scancode.
int32_t physicalScancode(int32_t sdlKey, int32_t sdlScancode)
{
    if (sdlScancode > SDL_SCANCODE_UNKNOWN && sdlScancode < SDL_NUM_SCANCODES)
        return sdlScancode;
    if ((sdlKey & SDLK_SCANCODE_MASK) && (sdlKey & ~SDLK_SCANCODE_MASK) < SDL_NUM_SCANCODES)
        return sdlKey & ~SDLK_SCANCODE_MASK;
    return SDL_SCANCODE_UNKNOWN;
}

// The keypad keys whose meaning NumLock switches: 0-9 for the digit keys,
// 10 for the decimal point; -1 for every other key.
int32_t keypadNumber(int32_t scancode)
{
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return 1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0)
        return 0;
    if (scancode == SDL_SCANCODE_KP_PERIOD)
        return 10;
    return -1;
}

// With NumLock on the keypad types digits; Shift turns it back into the
// navigation block for as long as it is held, as it does with NumLock off on
// the keyboards whose codes the stored files keep.
bool keypadTypesDigits(uint32_t sdlModifiers) { return (sdlModifiers & KMOD_NUM) && !(sdlModifiers & KMOD_SHIFT); }

// The keypad's keys as the navigation block, in keypadNumber's order: the
// rose of eight directions around 5, which clears, with Insert on 0 and
// Delete on the decimal point.
constexpr uint16_t kKeypadNavigation[] = { vk::kInsert, vk::kEnd, vk::kDown, vk::kPageDown, vk::kLeft, vk::kClear,
    vk::kRight, vk::kHome, vk::kUp, vk::kPageUp, vk::kDelete };

uint16_t keypadCode(int32_t number, uint32_t sdlModifiers)
{
    if (!keypadTypesDigits(sdlModifiers))
        return kKeypadNavigation[number];
    return number == 10 ? vk::kDecimal : uint16_t(vk::kNumpad0 + number);
}

// The keys that are the keyboard's later additions, told apart from the keys
// of the same code they joined by a mark in the key data: the navigation
// block (not the keypad), the right Ctrl and Alt, the keypad's Enter and
// divide, NumLock, Print Screen and the system keys.
bool isExtendedKey(int32_t scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI: return true;
    default: return false;
    }
}

// The key's scan code in the PC keyboard's first set, the code the stored key
// names are kept by (its last byte: the keys a keyboard added share a code
// with the key they joined, and isExtendedKey tells them apart); 0 for a key
// with no code of its own there. Print Screen is the code it sends as System
// Request, under which the key names know it; Pause sends a sequence of its
// own, and the keys past a PC keyboard's (Clear, the mode switch) none.
uint8_t firstSetScanCode(int32_t scancode)
{
    static constexpr uint8_t kLetters[26] = { 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26,
        0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C };
    // From Return to F12, in SDL's order.
    static constexpr uint8_t kMainBlock[] = { 0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27,
        0x28, 0x29, 0x33, 0x34, 0x35, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58 };
    // From Print Screen to the Application key.
    static constexpr uint8_t kNavigationAndKeypad[] = { 0x54, 0x46, 0x00, 0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D,
        0x4B, 0x50, 0x48, 0x45, 0x35, 0x37, 0x4A, 0x4E, 0x1C, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49,
        0x52, 0x53, 0x56, 0x5D };
    // F13 to F24.
    static constexpr uint8_t kHighFunctionKeys[] = { 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
        0x76 };
    // Left Ctrl, Shift, Alt, Meta, then the right ones.
    static constexpr uint8_t kModifiers[] = { 0x1D, 0x2A, 0x38, 0x5B, 0x1D, 0x36, 0x38, 0x5C };
    static_assert(std::size(kMainBlock) == SDL_SCANCODE_F12 - SDL_SCANCODE_RETURN + 1);
    static_assert(std::size(kNavigationAndKeypad) == SDL_SCANCODE_APPLICATION - SDL_SCANCODE_PRINTSCREEN + 1);
    static_assert(std::size(kHighFunctionKeys) == SDL_SCANCODE_F24 - SDL_SCANCODE_F13 + 1);
    static_assert(std::size(kModifiers) == SDL_SCANCODE_RGUI - SDL_SCANCODE_LCTRL + 1);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return kLetters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return uint8_t(0x02 + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_RETURN && scancode <= SDL_SCANCODE_F12)
        return kMainBlock[scancode - SDL_SCANCODE_RETURN];
    if (scancode >= SDL_SCANCODE_PRINTSCREEN && scancode <= SDL_SCANCODE_APPLICATION)
        return kNavigationAndKeypad[scancode - SDL_SCANCODE_PRINTSCREEN];
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return kHighFunctionKeys[scancode - SDL_SCANCODE_F13];
    if (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI)
        return kModifiers[scancode - SDL_SCANCODE_LCTRL];
    return 0;
}

// The character a keypad key types alone while it types: its digit or its
// operator (the decimal point follows the layout: its text tells).
char32_t keypadCharacter(int32_t scancode)
{
    if (int32_t number = keypadNumber(scancode); number >= 0 && number <= 9)
        return U'0' + char32_t(number);
    switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE: return U'/';
    case SDL_SCANCODE_KP_MULTIPLY: return U'*';
    case SDL_SCANCODE_KP_MINUS: return U'-';
    case SDL_SCANCODE_KP_PLUS: return U'+';
    default: return 0;
    }
}

// The code of a key whatever the lock keys: by its SDL key code, which
// follows the layout for the keys that type.
uint16_t codeOfSdlKey(int32_t key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return uint16_t(vk::kLetterA + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return uint16_t(vk::kDigit0 + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return uint16_t(vk::kF1 + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return uint16_t(vk::kF1 + 12 + (key - SDLK_F13));
    switch (key) {
    case SDLK_BACKSPACE: return vk::kBackspace;
    case SDLK_TAB: return vk::kTab;
    case SDLK_CLEAR: return vk::kClear;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::kControl;
    case SDLK_LALT:
    case SDLK_RALT: return vk::kAlt;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_CAPSLOCK: return vk::kCapsLock;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_PAGEUP: return vk::kPageUp;
    case SDLK_PAGEDOWN: return vk::kPageDown;
    case SDLK_END: return vk::kEnd;
    case SDLK_HOME: return vk::kHome;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_PRINTSCREEN: return vk::kPrintScreen;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_LGUI: return vk::kLeftMeta;
    case SDLK_RGUI: return vk::kRightMeta;
    case SDLK_APPLICATION: return vk::kMenu;
    case SDLK_KP_MULTIPLY: return vk::kMultiply;
    case SDLK_KP_PLUS: return vk::kAdd;
    case SDLK_KP_MINUS: return vk::kSubtract;
    case SDLK_KP_DIVIDE: return vk::kDivide;
    case SDLK_NUMLOCKCLEAR: return vk::kNumLock;
    case SDLK_SCROLLLOCK: return vk::kScrollLock;
    case SDLK_SEMICOLON: return vk::kSemicolon;
    case SDLK_EQUALS: return vk::kEquals;
    case SDLK_COMMA: return vk::kComma;
    case SDLK_MINUS: return vk::kMinus;
    case SDLK_PERIOD: return vk::kPeriod;
    case SDLK_SLASH: return vk::kSlash;
    case SDLK_BACKQUOTE: return vk::kBackquote;
    case SDLK_LEFTBRACKET: return vk::kLeftBracket;
    case SDLK_BACKSLASH: return vk::kBackslash;
    case SDLK_RIGHTBRACKET: return vk::kRightBracket;
    case SDLK_QUOTE: return vk::kQuote;
    default: return 0;
    }
}

} // namespace

uint16_t virtualKeyForSdlKey(int32_t sdlKey, int32_t sdlScancode, uint32_t sdlModifiers)
{
    const int32_t scancode = physicalScancode(sdlKey, sdlScancode);
    if (int32_t number = keypadNumber(scancode); number >= 0)
        return keypadCode(number, sdlModifiers);
    // The key between the left Shift and Z on 102-key keyboards has one code
    // whatever the layout makes it type ('<', '\\'...).
    if (scancode == SDL_SCANCODE_NONUSBACKSLASH)
        return vk::kIsoBackslash;
    return codeOfSdlKey(sdlKey);
}

int32_t sdlKeymapKey(int32_t sdlScancode)
{
    if (sdlScancode <= SDL_SCANCODE_UNKNOWN || sdlScancode >= SDL_NUM_SCANCODES)
        return 0;
    return SDL_GetKeyFromScancode(SDL_Scancode(sdlScancode));
}

void appendUtf8AsUtf16(const char* text, std::u16string& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        uint32_t code = 0;
        int extra = 0;
        if (*bytes < 0x80) {
            code = *bytes;
        } else if ((*bytes & 0xE0) == 0xC0) {
            code = *bytes & 0x1F;
            extra = 1;
        } else if ((*bytes & 0xF0) == 0xE0) {
            code = *bytes & 0x0F;
            extra = 2;
        } else if ((*bytes & 0xF8) == 0xF0) {
            code = *bytes & 0x07;
            extra = 3;
        } else {
            ++bytes;
            continue;
        }
        ++bytes;
        bool complete = true;
        for (int i = 0; i < extra; ++i) {
            if ((*bytes & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            code = (code << 6) | (*bytes & 0x3F);
            ++bytes;
        }
        // An overlong form (a NUL or a line end spelt in more bytes than it
        // needs) is refused like any other malformed sequence.
        constexpr uint32_t kSmallestOf[] = { 0, 0x80, 0x800, 0x10000 };
        if (!complete || code < kSmallestOf[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
    }
}

std::string utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        if (code < 0x80) {
            out.push_back(char(code));
        } else if (code < 0x800) {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

uint16_t keyModifiersForSdl(uint32_t sdlModifiers)
{
    namespace mod = key_modifier;
    static constexpr struct {
        uint32_t sdl;
        uint16_t bit;
    } kBits[] = { { KMOD_LSHIFT, mod::kLeftShift }, { KMOD_RSHIFT, mod::kRightShift },
        { KMOD_LCTRL, mod::kLeftControl }, { KMOD_RCTRL, mod::kRightControl }, { KMOD_LALT, mod::kLeftAlt },
        { KMOD_RALT, mod::kRightAlt }, { KMOD_MODE, mod::kAltGr } };
    uint16_t modifiers = 0;
    for (const auto& bit : kBits) {
        if (sdlModifiers & bit.sdl)
            modifiers |= bit.bit;
    }
    return modifiers;
}

KeyStroke keyStrokeForSdlKey(bool down, int32_t sdlKey, int32_t sdlScancode, uint32_t sdlModifiers, bool repeat,
    const char* text, ModifiedSymbol symbol)
{
    const int32_t scancode = physicalScancode(sdlKey, sdlScancode);
    // A keypad key that is a navigation key types nothing, whatever text the
    // display sent with it (some type its digit with Shift and NumLock off).
    const bool navigation = keypadNumber(scancode) >= 0 && !keypadTypesDigits(sdlModifiers);
    KeyStroke stroke;
    stroke.down = down;
    stroke.repeat = repeat;
    stroke.virtualKey = virtualKeyForSdlKey(sdlKey, sdlScancode, sdlModifiers);
    stroke.scanCode = firstSetScanCode(scancode);
    stroke.extended = isExtendedKey(scancode);
    stroke.modifiers = keyModifiersForSdl(sdlModifiers);
    // Shift that made a keypad key a navigation key with NumLock on was used
    // up doing so: the key comes as pressed alone.
    if (navigation && (sdlModifiers & KMOD_NUM))
        stroke.modifiers &= uint16_t(~key_modifier::kShift);
    // A printable key's code is the character it types alone; the others
    // carry the scancode mask.
    if (sdlKey > 0 && !(sdlKey & SDLK_SCANCODE_MASK) && sdlKey <= 0x10FFFF)
        stroke.ownCharacter = char32_t(sdlKey);
    else if (!navigation)
        stroke.ownCharacter = keypadCharacter(scancode);
    if (text && !navigation)
        appendUtf8AsUtf16(text, stroke.text);
    stroke.symbol = symbol;
    return stroke;
}

bool pushSdlKeyEvent(bool down, int32_t sdlKey, int32_t sdlScancode, uint32_t sdlModifiers, bool repeat)
{
    SDL_Event event {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sdlKey;
    event.key.keysym.scancode = SDL_Scancode(sdlScancode);
    event.key.keysym.mod = uint16_t(sdlModifiers);
    if (SDL_Window* focus = SDL_GetKeyboardFocus())
        event.key.windowID = SDL_GetWindowID(focus);
    return SDL_PushEvent(&event) == 1;
}

bool pushSdlTextInput(const char* text)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    // SDL's own text events hold at most this much; longer text comes in pieces.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    if (SDL_Window* focus = SDL_GetKeyboardFocus())
        event.text.windowID = SDL_GetWindowID(focus);
    return SDL_PushEvent(&event) == 1;
}

bool textInputIsTyping(uint32_t sdlModifiers) { return (sdlModifiers & KMOD_LALT) == 0; }

} // namespace platform
