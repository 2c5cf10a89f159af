#include "app/desktop_wiring.h"

#include "app/game_tick.h"
#include "app/main_window.h"
#include "gump/desktop_file.h"
#include "gump/desktop_services.h"
#include "platform/window.h"

#include <algorithm>

namespace {

constexpr int32_t kLargestScreen = 4096;
// Room the desktop keeps for its task bar below a window that fills it.
constexpr int32_t kTaskBarRoom = 30;

class AppDesktopShell final : public DesktopShell {
public:
    void attach(MainWindow* mainWindow, platform::Window* window)
    {
        m_mainWindow = mainWindow;
        m_window = window;
    }

    bool windowGeometry(DesktopWindowGeometry& geometry) override
    {
        if (!m_mainWindow)
            return false;
        geometry.viewX = m_mainWindow->gameViewOffsetX();
        geometry.viewY = m_mainWindow->gameViewOffsetY();
        m_mainWindow->getMainWindowPos(geometry.left, geometry.top);
        geometry.screenWidth = m_mainWindow->clientWidth();
        geometry.screenHeight = m_mainWindow->clientHeight();
        geometry.maximised = m_window->isMaximised();
        return true;
    }

    bool applyWindowGeometry(const DesktopWindowGeometry& geometry) override
    {
        if (!m_mainWindow)
            return false;
        int32_t displayWidth = 0;
        int32_t displayHeight = 0;
        m_window->screenSize(displayWidth, displayHeight);
        if (!isSupportedWindowGeometry(
                geometry, m_mainWindow->gameWidth(), m_mainWindow->gameHeight(), displayWidth, displayHeight))
            return true;
        if (m_mainWindow->fullScreenActive()) {
            m_mainWindow->setGameViewOffset(0, 0);
            return true;
        }
        m_mainWindow->setGameViewOffset(geometry.viewX, geometry.viewY);
        // The stored corner is the frame's, as getMainWindowPos gave it; a
        // corner no display shows any more puts the window on the display
        // it is on now. The window's new size comes back as a Size message,
        // which makes the back buffer again.
        m_mainWindow->setMainWindowRect(geometry.left, geometry.top, geometry.screenWidth, geometry.screenHeight);
        if (geometry.maximised)
            m_window->maximise();
        return true;
    }

    void fillWorkArea() override
    {
        if (!m_mainWindow)
            return;
        // The work area of the display the window is on, the frame (title
        // bar and borders) inside it, and room for a task bar kept below.
        int32_t x = 0;
        int32_t y = 0;
        m_window->windowPosition(x, y);
        platform::ScreenRect area;
        m_window->displayArea(x, y, area);
        const platform::Window::FrameExtents frame = m_window->frameExtents();
        const int32_t roomWidth = area.width() - frame.left - frame.right;
        const int32_t roomHeight = area.height() - frame.top - frame.bottom;
        m_mainWindow->setMainWindowRect(area.left, area.top, fitting(roomWidth, roomWidth),
            fitting(std::min(area.height() - kTaskBarRoom, roomHeight), roomHeight));
    }

private:
    // The client size rounds a size up to a multiple of 4; one that would
    // round past the room is taken down to one instead.
    static int32_t fitting(int32_t size, int32_t room)
    {
        const int32_t roundedUp = (size + 3) & ~3;
        return roundedUp <= room ? size : size & ~3;
    }

    MainWindow* m_mainWindow = nullptr;
    platform::Window* m_window = nullptr;
};

AppDesktopShell& appDesktopShell()
{
    static AppDesktopShell shell;
    return shell;
}

} // namespace

bool isSupportedWindowGeometry(const DesktopWindowGeometry& geometry, int32_t gameWidth, int32_t gameHeight,
    int32_t displayWidth, int32_t displayHeight)
{
    const int32_t maxWidth = displayWidth > 0 ? std::min(displayWidth, kLargestScreen) : kLargestScreen;
    const int32_t maxHeight = displayHeight > 0 ? std::min(displayHeight, kLargestScreen) : kLargestScreen;
    if (geometry.screenWidth < gameWidth || geometry.screenWidth > std::max(maxWidth, gameWidth)
        || geometry.screenHeight < gameHeight || geometry.screenHeight > std::max(maxHeight, gameHeight))
        return false;
    return geometry.viewX >= 0 && geometry.viewY >= 0 && geometry.viewX <= geometry.screenWidth - gameWidth
        && geometry.viewY <= geometry.screenHeight - gameHeight;
}

void wireDesktop(GameTick& tick, MainWindow& mainWindow, platform::Window& window)
{
    appDesktopShell().attach(&mainWindow, &window);
    installService<DesktopShell>(&appDesktopShell());
    // The step rests while nothing waits to be reopened: every stored container
    // has opened, or the player left the world, until the next layout is read.
    tick.setStep(TickStep::DesktopReopen, [] {
        if (!desktopReopenFinished())
            desktopReopenPending();
    });
}

void unwireDesktop(GameTick& tick)
{
    tick.setStep(TickStep::DesktopReopen, nullptr);
    installService<DesktopShell>(nullptr);
    appDesktopShell().attach(nullptr, nullptr);
}
