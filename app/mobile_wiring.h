#pragma once
// Brings the mobile animation stepping into the running program: the world's
// animator is the real list of animating mobiles from start-up on, and the
// gump layer's frame step (which runs once for every game frame, whether or
// not it is drawn, and never for a present) advances it through the world
// effects installed here. Also the highlight sources
// the mobile drawing reads (the target cursor, the combatant and the marked
// serials the server announces). Main thread only.

// Start-up: installs the animating-mobile list as the world's animator and
// as the effects the frame step advances.
void startMobileAnimation();
// Start-up: installs the highlight sources of the mobile drawing.
void installMobileHighlights();
