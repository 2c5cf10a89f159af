#pragma once
// The gump desktop in the running program: it starts the gump system on the
// program's back buffer, routes the main window's mouse buttons (through
// MouseButtons) and keys to the gumps, runs the pointer and gump-manager
// steps of the tick, and composes the gumps over the back buffer for every
// present. The gump framework reaches the pointer and the present step
// through the services this object installs for its life. Main thread only.

#include "app/frame_present.h"
#include "app/main_window.h"
#include "gump/mouse_buttons.h"
#include "core/installed_service.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGump;
class PropertyListWindows;
class SettingsCopy;
class WorldObject;
struct GumpSettings;

// The framework's settings as the settings files give them.
void readGumpSettings(GumpSettings& settings);
// Its switches alone (the tooltips, the menubar, the cascade, the arranged
// minimised windows): the copy the desktop keeps told of every change. The
// item-property mode follows its own window's listener.
void takeGumpSwitches(GumpSettings& settings);

class GumpDesktop {
public:
    GumpDesktop(platform::Window& window, MainWindow& mainWindow, WindowPresenter& presenter);
    ~GumpDesktop();
    GumpDesktop(const GumpDesktop&) = delete;
    GumpDesktop& operator=(const GumpDesktop&) = delete;

    // The main window's routes into the desktop: mouse buttons and keys.
    // The lambdas look the desktop up through `desktop` when they run, so
    // they may be wired before it exists.
    static void wireWindowServices(WindowServices& services, std::unique_ptr<GumpDesktop>& desktop);

    // The tick's input step: the pointer is shown where it moved, then the
    // gumps under it and holding it are told (hover, drag, hover ticks).
    void updatePointerStep();
    // The tick's gump-manager step, after `ticksSleptThrough` updates that
    // did not run.
    void managerUpdateStep(int32_t ticksSleptThrough);
    // Whether the pointer and gump steps change something on every update
    // now: the pointer to be shown elsewhere, a button held or the pointer
    // captured, a hover about to ask for its help, a gump animated by
    // updates. While they do not, updates may be slept through.
    bool hasWorkEveryTick() const;
    // A button is held or a window has the pointer's capture: the pointer
    // may be carrying a window, an item or a slider with it, which must
    // move as often as the pointer does.
    bool pointerMayCarryWindows() const;
    // Composes the gumps where the frame may differ from the one shown (over
    // the whole client area when the whole picture goes out) and presents
    // it; the back buffer holds the world alone again afterwards.
    void composeAndPresent(PresentKind kind);
    // After the back buffer was made again for a new client size.
    void backBufferRecreated();

    MouseButtons& mouseButtons() { return m_buttons; }

private:
    class Targets;
    class Pointer;
    class Presenter;
    class PropertyLists;

    void syncScreen();

    platform::Window& m_window;
    MainWindow& m_mainWindow;
    WindowPresenter& m_presenter;
    std::unique_ptr<Targets> m_targets;
    MouseButtons m_buttons;
    std::unique_ptr<Pointer> m_pointer;
    std::unique_ptr<Presenter> m_gumpPresenter;
    std::unique_ptr<InstalledService<PropertyListWindows, PropertyLists>> m_propertyLists;
    PresentKind m_presentKind = PresentKind::IfChanged;
    // What changed beneath the gumps since the frame shown (kept for its
    // storage).
    std::vector<ScreenRect> m_beneath;
    std::unique_ptr<SettingsCopy> m_switches;
};
