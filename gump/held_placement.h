#pragma once
// Placing windows whole on the screen while the screen is not settled: a
// stored layout is read before the window takes the size it shows the world
// in (a first entering fills the work area after reading it), so the
// windows it opens are placed (CGump::placeWholeOnScreen) once placing is
// released, which the next composition does at the latest. Main thread only.

void gumpHoldPlacement();
void gumpReleasePlacement();
