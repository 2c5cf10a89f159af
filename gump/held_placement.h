#pragma once
// Placing windows whole on the screen while the screen is not settled: a
// stored layout is read before the window takes the size it shows the world
// in (a first entering fills the work area after reading it), so the
// windows it opens are placed (CGump::placeWholeOnScreen) once placing is
// released: when the world entry has docked them, or when the desktop's
// session is reset. Main thread only.

void gumpHoldPlacement();
void gumpReleasePlacement();
