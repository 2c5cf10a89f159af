#include "app/service_defaults.h"

void installServiceDefaults()
{
    // One line per service that has no real form in this program, grouped by
    // the layer that declares the interface. Every other service is
    // installed where its family is wired: each kind the window factory
    // makes, each desktop record's windows, each window of the world packets
    // and the container and object views by the family that owns it
    // (app/game_windows_wiring.cpp, windows/*_services.cpp), the window
    // settings by app/settings_wiring.cpp and the item-property window, the
    // property lists' pointer and strength by the desktop
    // (app/gump_desktop.cpp) and their revisions by
    // app/gump_controls_wiring.cpp, the graphical effects by
    // app/mobile_wiring.cpp.

    // (The internet game rooms' accounting library has no form on this
    // platform: platform/accounting_service.cpp answers that it is not
    // there.)

    // data/client_services.h: clearing the weapon abilities' highlight list
    // on a war-mode request (WindowNotices::clearAbilityIcons). No window of
    // this program keeps such a list (the ability book and icons show the
    // abilities themselves), so no family listens for it and there is
    // nothing to clear; the system text's journal step answers the system
    // messages and the game windows' services the waiting box, the war mode,
    // the placement preview and the reloads.
}
