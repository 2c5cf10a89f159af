#include "app/main_window.h"

#include "app/pointer.h"
#include "core/wide_text.h"
#include "data/client_services.h"
#include "gfx/full_screen_mode.h"
#include "gump/entry_core.h"

#include "platform/virtual_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vk = platform::vk;

namespace {

int32_t roundUpTo4(int32_t value) { return (value + 3) & ~3; }

// Keys a player expects of a desktop game: Alt+Enter switches full screen,
// Ctrl+Q quits (out of the world only), Alt+O options, Alt+R radar, Alt+B spellbook, Ctrl+Alt+M music,
// Ctrl+Alt+S sound. Plain letters and function keys stay free for macros.
const std::vector<Accelerator> kAccelerators = {
    { vk::kReturn, false, true, false, command::kToggleDisplayMode },
    { vk::letter('Q'), true, false, false, command::kExit },
    { vk::letter('O'), false, true, false, command::kOptions },
    { vk::letter('R'), false, true, false, command::kOpenRadar },
    { vk::letter('B'), false, true, false, command::kOpenSpellbook },
    { vk::letter('M'), true, true, false, command::kToggleMusic },
    { vk::letter('S'), true, true, false, command::kToggleSound },
};

bool isNavigationKey(uint16_t key)
{
    for (uint32_t code : GumpKey::kNavigationKeys) {
        if (code == GumpKey::kKeyBase + key)
            return true;
    }
    return false;
}

constexpr size_t kMaxTitleLength = 500;

} // namespace


const std::vector<Accelerator>& acceleratorTable() { return kAccelerators; }

uint16_t findAccelerator(uint16_t virtualKey, bool control, bool alt, bool shift)
{
    for (const Accelerator& entry : kAccelerators) {
        if (entry.virtualKey == virtualKey && entry.control == control && entry.alt == alt && entry.shift == shift)
            return entry.command;
    }
    return 0;
}

void applyClientSizeRule(bool allowResize, int32_t gameWidth, int32_t gameHeight, int32_t& width, int32_t& height)
{
    if (!allowResize) {
        width = gameWidth;
        height = gameHeight;
        return;
    }
    width = roundUpTo4(std::max(width, gameWidth));
    height = roundUpTo4(std::max(height, gameHeight));
}

bool screenForcesFixedSize(int32_t screenWidth, int32_t screenHeight, const std::string& gamePlayWindowSize)
{
    if (screenWidth == 640 && screenHeight == 480)
        return true;
    if (screenWidth == 800 && screenHeight == 600) {
        int width = 0;
        int height = 0;
        if (std::sscanf(gamePlayWindowSize.c_str(), "%dx%d", &width, &height) == 2 && width == 800 && height == 600)
            return true;
    }
    return false;
}

bool isPastedControl(char16_t unit) { return (unit < 0x20 && unit != u'\r' && unit != u'\n') || unit == 0x7F; }

PasteLimit pasteLimitFor(bool gumpHasFocus, bool focusedIsSingleLineEntry)
{
    if (!gumpHasFocus)
        return { 240, true };
    if (focusedIsSingleLineEntry)
        return { 80, true };
    return { 1000, false };
}

MainWindow::MainWindow(platform::Window& window, WindowServices services, WindowSettings settings)
    : m_window(window)
    , m_services(std::move(services))
    , m_settings(std::move(settings))
{
}

bool MainWindow::create(const std::string& accountId, const std::string& accountLastName)
{
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    m_window.screenSize(screenWidth, screenHeight);
    platform::WindowCreateParams params;
    params.title = kClassName;
    params.clientWidth = std::min(screenWidth, m_gameWidth);
    params.clientHeight = std::min(screenHeight, m_gameHeight);
    params.resizable = m_settings.allowWindowResize;
    if (!m_window.create(params))
        return false;
    if (!accountId.empty() && !accountLastName.empty())
        setWindowTitle((accountId + " " + accountLastName).c_str());
    else
        setWindowTitle(nullptr);
    // Handled at once: a queued switch would come after the front end's first
    // screen has gone full screen by the same setting, and take it back.
    if (m_settings.fullScreen)
        onCommand(command::kToggleDisplayMode);
    return true;
}

void MainWindow::setWindowTitle(const char* text)
{
    std::string title = kClassName;
    if (text) {
        title += " - ";
        title += text;
    }
    if (title.size() > kMaxTitleLength)
        title.resize(kMaxTitleLength);
    // Narrow text is widened byte by byte.
    m_window.setTitle(bytesToWideString(title));
}

void MainWindow::setGameWindowSize(int32_t width, int32_t height)
{
    if (width == 800 && height == 600) {
        m_gameWidth = 800;
        m_gameHeight = 600;
    } else {
        m_gameWidth = 640;
        m_gameHeight = 480;
    }
    tellPointerGameArea();
    recreateBackBuffer();
}

void MainWindow::setGameViewOffset(int32_t x, int32_t y)
{
    m_gameViewOffsetX = x;
    m_gameViewOffsetY = y;
    tellPointerGameArea();
}

void MainWindow::tellPointerGameArea()
{
    setPointerGameArea(m_gameViewOffsetX, m_gameViewOffsetY, m_gameWidth, m_gameHeight);
}

void MainWindow::recreateBackBuffer()
{
    m_bufferWidth = m_clientWidth;
    m_bufferHeight = m_clientHeight;
    if (m_services.recreateBackBuffer)
        m_services.recreateBackBuffer(m_clientWidth, m_clientHeight);
}

void MainWindow::updateSystemCursor()
{
    int32_t x = -1;
    int32_t y = -1;
    bool known = m_window.cursorPosition(x, y);
    bool overClient = known && x >= 0 && x < m_clientWidth && y >= 0 && y < m_clientHeight;
    bool hide = m_window.hasKeyboardFocus() && (m_fullScreenActive || overClient);
    if (hide == m_systemCursorShown) {
        m_window.showSystemCursor(!hide);
        m_systemCursorShown = !hide;
    }
}

void MainWindow::translateAccelerator(const platform::WindowMessage& message)
{
    if (message.kind != platform::MessageKind::KeyDown && message.kind != platform::MessageKind::SysKeyDown)
        return;
    // An auto-repeat of a held chord does not run its command again, and a
    // key that typed a character (AltGr's letters) is no chord.
    if (message.data & (platform::kKeyDataWasDown | platform::kKeyDataTypesText))
        return;
    const HeldKeys held = heldKeysOf(message.data);
    uint16_t id = findAccelerator(uint16_t(message.code), held.control, held.alt, held.shift);
    // In the world Ctrl+Q recalls the speech line's history; it must not quit.
    if (id == command::kExit && inGame())
        return;
    if (id)
        handleMessage({ platform::MessageKind::Command, id, 0, 0, 0 });
}

void MainWindow::handleMessage(const platform::WindowMessage& message)
{
    using platform::MessageKind;
    updateSystemCursor();
    switch (message.kind) {
    case MessageKind::Create:
        if (m_settings.mouseThread && m_services.startPointerTimer)
            m_services.startPointerTimer();
        break;
    case MessageKind::Destroy:
        if (m_modeSwitchInProgress)
            break;
        if (m_services.desktopWrite)
            m_services.desktopWrite();
        m_quitRequested = true;
        m_window.postMessage({ MessageKind::Quit, 0, 0, 0, 0 });
        break;
    case MessageKind::Size:
        onSize(message.x, message.y);
        break;
    case MessageKind::Activate:
        // A release made while another window had the mouse is never seen.
        if (!message.code)
            m_buttonsHeld = 0;
        if (message.code && m_services.onActivatedWhileTargeting)
            m_services.onActivatedWhileTargeting();
        break;
    case MessageKind::Paint:
        // Frames are drawn by the tick. A desktop window keeps no copy of its
        // contents, so an uncovered window is shown the last picture again.
        if (m_services.repaint)
            m_services.repaint();
        break;
    case MessageKind::Show:
        if ((message.code != 0) == m_shown)
            break;
        m_shown = message.code != 0;
        if (m_shown && m_services.redrawWholePicture)
            m_services.redrawWholePicture();
        break;
    case MessageKind::Close:
        if (inGame() && m_services.quitGame) {
            // The logout flow closes the client later.
            m_services.quitGame();
            break;
        }
        m_window.destroy();
        break;
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
        onKeyDown(uint16_t(message.code), message.data);
        break;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp:
        onKeyUp(uint16_t(message.code), message.data);
        break;
    case MessageKind::Char:
        // One UTF-16 unit; a larger code is no character, and cut to a unit
        // it would pass for Enter, Tab or Escape.
        if (message.code <= 0xFFFF)
            onCharInput(message.code);
        break;
    case MessageKind::Command:
        onCommand(uint16_t(message.code));
        break;
    case MessageKind::LeftButtonDown:
        onButton(kLeftButton, true, m_services.leftButtonDown, message);
        break;
    case MessageKind::RightButtonDown:
        onButton(kRightButton, true, m_services.rightButtonDown, message);
        break;
    case MessageKind::LeftButtonUp:
        onButton(kLeftButton, false, m_services.leftButtonUp, message);
        break;
    case MessageKind::RightButtonUp:
        onButton(kRightButton, false, m_services.rightButtonUp, message);
        break;
    case MessageKind::MusicNotify:
        if (m_services.musicNotify)
            m_services.musicNotify(message.code);
        break;
    case MessageKind::Timer:
        if (m_services.presentChanges)
            m_services.presentChanges();
        break;
    case MessageKind::MouseMove:
    case MessageKind::Quit:
        break;
    }
}

void MainWindow::onButton(uint8_t button, bool down, const std::function<void(int32_t, int32_t)>& handler,
    const platform::WindowMessage& message)
{
    // A press keeps the pointer until the release and takes the keyboard too;
    // a button let go while the other is still down keeps it for that one.
    m_buttonsHeld = down ? uint8_t(m_buttonsHeld | button) : uint8_t(m_buttonsHeld & ~button);
    m_window.setCapture(m_buttonsHeld != 0);
    if (down)
        m_window.takeKeyboardFocus();
    // The position is a signed 16-bit pair, as the button messages carry it.
    if (handler)
        handler(int16_t(message.x), int16_t(message.y));
}

void MainWindow::onSize(int32_t width, int32_t height)
{
    if (width == 0 || height == 0)
        return;
    // Full screen shows the chosen mode, scaled to the screen.
    if (m_fullScreenActive && m_fullScreenWidth > 0) {
        width = m_fullScreenWidth;
        height = m_fullScreenHeight;
    }
    int32_t clientWidth = width;
    int32_t clientHeight = height;
    if (m_settings.allowWindowResize)
        setGameViewOffset(std::max(m_gameViewOffsetX, 0), std::max(m_gameViewOffsetY, 0));
    else
        setGameViewOffset(0, 0);
    applyClientSizeRule(m_settings.allowWindowResize, m_gameWidth, m_gameHeight, clientWidth, clientHeight);
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    // The window itself may not go below the game size either; a request the
    // rule changed is sent back to the window, which answers with a new Size.
    if ((clientWidth != width || clientHeight != height) && !m_fullScreenActive)
        m_window.setClientSize(clientWidth, clientHeight);
    // The window's answer to that request, or to a move that set the size
    // already, comes as one more Size of the size the buffer has: one change
    // of size makes the back buffer once.
    if (m_clientWidth == m_bufferWidth && m_clientHeight == m_bufferHeight)
        return;
    recreateBackBuffer();
}

MainWindow::HeldKeys MainWindow::heldKeysOf(uint32_t keyData) const
{
    if (keyData & platform::kKeyDataModifiersGiven) {
        return { (keyData & platform::kKeyDataControlHeld) != 0, (keyData & platform::kKeyDataAltHeld) != 0,
            (keyData & platform::kKeyDataShiftHeld) != 0 };
    }
    return { m_window.isKeyHeld(vk::kControl), m_window.isKeyHeld(vk::kAlt), m_window.isKeyHeld(vk::kShift) };
}

void MainWindow::onKeyDown(uint16_t key, uint32_t keyData)
{
    const HeldKeys held = heldKeysOf(keyData);
    bool control = held.control;
    bool shift = held.shift;
    bool alt = held.alt || (keyData & platform::kKeyDataAltHeld);

    if (key == vk::kTab && inGame()) {
        if (m_settings.holdTabForCombat) {
            if (!warModeOnOrRequested())
                setWarMode(1);
        } else if (!(keyData & platform::kKeyDataWasDown)) {
            setWarMode(-1);
        }
    }
    if ((key == vk::kShift || key == vk::kControl) && inGame() && m_services.showAllNames)
        m_services.showAllNames(m_settings.objectHandles && control && shift);

    if (m_services.isKeyCaptureEntryFocused && m_services.isKeyCaptureEntryFocused()) {
        m_lastCapturedKey = key;
        m_lastCapturedKeyData = keyData;
        // The key is taken, not typed: the character it makes must not
        // reach the entry after it.
        m_window.dropCharsOfKeyTaken();
        if (m_services.notifyKeyCaptured)
            m_services.notifyKeyCaptured();
        return;
    }

    // A key that typed a character with AltGr (or Ctrl+Alt) held is text:
    // its characters follow, and it is no macro key, shortcut or speech-line
    // chord, whatever modifiers were held.
    if (keyData & platform::kKeyDataTypesText) {
        m_controlHeld = m_altHeld = false;
        m_shiftHeld = shift;
        return;
    }

    m_controlHeld = control;
    m_shiftHeld = shift;
    m_altHeld = alt;

    if (m_services.startMacroForKey && m_services.startMacroForKey(key, control, alt, shift)) {
        // A character the chord made, where the keyboard makes one, is no text.
        if (alt)
            m_window.dropCharsOfKeyTaken();
        return;
    }
    if (key == vk::kF1 && !control && !shift && !alt) {
        if (m_services.showContextHelp)
            m_services.showContextHelp();
        return;
    }
    if (key == vk::letter('V') && control && !shift && !alt) {
        pasteClipboardText();
        return;
    }
    if (hasFocusedGump()) {
        if (isNavigationKey(key)) {
            if (m_services.sendKeyToFocusedGump)
                m_services.sendKeyToFocusedGump(GumpKey::kKeyBase + key);
            return;
        }
    } else if (m_services.speechKeyDown && m_services.speechKeyDown(key, keyData)) {
        // A Ctrl chord the speech line took is a command (a recall, a walk):
        // the character it made, where the keyboard makes one, is no text.
        // Only this key's characters go; the next key's are typed.
        if (control)
            m_window.dropCharsOfKeyTaken();
        return;
    }
    // Alt and F10 open nothing here (there is no menu bar); other keys end
    // unhandled.
}

void MainWindow::onKeyUp(uint16_t key, uint32_t keyData)
{
    if (!inGame())
        return;
    if (key == vk::kTab && m_settings.holdTabForCombat && warModeOnOrRequested())
        setWarMode(0);
    // The names go when Ctrl or Shift is let go; the left and right keys are
    // one key here, and one let go while its twin is still down keeps them.
    if ((key == vk::kShift || key == vk::kControl) && m_services.showAllNames) {
        const HeldKeys held = heldKeysOf(keyData);
        m_services.showAllNames(m_settings.objectHandles && held.control && held.shift);
    }
}

void MainWindow::onCommand(uint16_t id)
{
    switch (id) {
    case command::kExit:
        m_window.postMessage({ platform::MessageKind::Close, 0, 0, 0, 0 });
        return;
    case command::kToggleDisplayMode:
    case command::kToggleDisplayModeAlternate:
        toggleDisplayMode();
        return;
    case command::kToggleWarMode:
        if (inGame())
            setWarMode(-1);
        return;
    default:
        if (m_services.runCommand)
            m_services.runCommand(id);
        return;
    }
}

void MainWindow::toggleDisplayMode()
{
    const bool wasFullScreen = m_fullScreenActive;
    m_modeSwitchInProgress = true;
    if (m_fullScreenActive) {
        if (m_window.setFullScreen(false)) {
            m_fullScreenActive = false;
            m_window.setClientSize(m_savedWindowedWidth, m_savedWindowedHeight);
        }
    } else {
        m_savedWindowedWidth = m_clientWidth;
        m_savedWindowedHeight = m_clientHeight;
        // Until the window's first Size is handled (the switch at creation
        // comes before it), the size it was made with is the one to go back to.
        if (m_savedWindowedWidth <= 0 || m_savedWindowedHeight <= 0)
            m_window.clientSize(m_savedWindowedWidth, m_savedWindowedHeight);
        int32_t screenWidth = 0;
        int32_t screenHeight = 0;
        m_window.screenSize(screenWidth, screenHeight);
        chooseFullScreenMode(
            inGame(), m_settings.fullScreenRes, screenWidth, screenHeight, m_fullScreenWidth, m_fullScreenHeight);
        if (m_window.setFullScreen(true)) {
            m_fullScreenActive = true;
            m_window.setClientSize(m_fullScreenWidth, m_fullScreenHeight);
        }
    }
    m_settings.fullScreen = m_fullScreenActive;
    m_modeSwitchInProgress = false;
    if (m_services.saveFullScreenSetting)
        m_services.saveFullScreenSetting(m_fullScreenActive);
    if (m_fullScreenActive == wasFullScreen)
        return;
    // The client size the switch asked for: the window's size message that
    // makes it so is still in the queue.
    char text[256];
    if (m_fullScreenActive)
        std::snprintf(text, sizeof text, "Switching to Full Screen Mode %dx%d", m_fullScreenWidth, m_fullScreenHeight);
    else
        std::snprintf(text, sizeof text, "Switching to Windowed Mode %dx%d", m_savedWindowedWidth, m_savedWindowedHeight);
    addDebugSystemMessage(text);
}

void MainWindow::leaveFullScreen()
{
    if (m_fullScreenActive)
        setDisplayMode(false);
}

void MainWindow::setDisplayMode(bool fullScreen)
{
    if (fullScreen == m_fullScreenActive)
        return;
    toggleDisplayMode();
    setGameViewOffset(0, 0);
    if (m_services.invalidateWholeScreen)
        m_services.invalidateWholeScreen();
}

void MainWindow::setMainWindowRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    keepFrameOnWorkArea(x, y, width, height);
    m_window.placeWindow(x, y, width, height);
    // The new size holds from here on, as the window system the client was
    // made for reports it before the move returns: the first world entry
    // docks windows outside the game area right after filling the work
    // area, and a tip of the day in the packets that follow is docked by
    // the new size too. The Size message the platform sends later finds
    // the size taken already.
    onSize(width, height);
}

void MainWindow::getMainWindowPos(int32_t& x, int32_t& y) const { m_window.windowPosition(x, y); }

void MainWindow::keepFrameOnWorkArea(int32_t& x, int32_t& y, int32_t width, int32_t height) const
{
    // The work area of the display the corner is on; a corner no display
    // shows (a layout saved with a display that is gone now, a larger
    // desktop) goes to the display the window is on now.
    platform::ScreenRect area;
    if (!m_window.displayArea(x, y, area)) {
        int32_t left = 0;
        int32_t top = 0;
        m_window.windowPosition(left, top);
        m_window.displayArea(left, top, area);
    }
    if (area.isEmpty())
        return;
    const platform::Window::FrameExtents frame = m_window.frameExtents();
    const int32_t outerWidth = width + frame.left + frame.right;
    const int32_t outerHeight = height + frame.top + frame.bottom;
    // A window larger than the area keeps its title bar's corner on it.
    x = std::max(area.left, std::min(x, area.right - outerWidth));
    y = std::max(area.top, std::min(y, area.bottom - outerHeight));
}

void MainWindow::pasteClipboardText()
{
    std::u16string text;
    if (!m_window.clipboardText(text))
        return;
    bool focused = hasFocusedGump();
    bool singleLine = focused && m_services.isFocusedGumpSingleLineEntry && m_services.isFocusedGumpSingleLineEntry();
    PasteLimit limit = pasteLimitFor(focused, singleLine);
    size_t given = 0;
    for (char16_t unit : text) {
        if (given >= limit.maxCharacters)
            break;
        // Text from this desktop ends its lines with a line feed alone.
        if (limit.stopsAtReturn && (unit == u'\r' || unit == u'\n'))
            break;
        // A paste only inserts text: a control character in it would act as
        // the key that shares its code (Backspace, Tab, Escape).
        if (isPastedControl(unit))
            continue;
        onCharInput(unit);
        ++given;
    }
}

void MainWindow::onCharInput(uint32_t code)
{
    constexpr uint32_t kTabCode = 9;
    constexpr uint32_t kEscapeCode = 27;
    bool focused = hasFocusedGump();
    if (code == kTabCode) {
        if (focused && m_services.sendKeyToFocusedGump)
            m_services.sendKeyToFocusedGump(code);
        return;
    }
    if (code == kEscapeCode) {
        bool handled = m_services.answerPendingPrompt && m_services.answerPendingPrompt();
        if (!handled)
            handled = m_services.cancelTargeting && m_services.cancelTargeting();
        if (!handled && focused && m_services.sendKeyToFocusedGump)
            m_services.sendKeyToFocusedGump(code);
        if (m_services.cancelHouseDesignTool)
            m_services.cancelHouseDesignTool();
        return;
    }
    if (focused) {
        if (m_services.sendKeyToFocusedGump)
            m_services.sendKeyToFocusedGump(code);
    } else if (m_services.speechChar) {
        m_services.speechChar(code);
    }
}
