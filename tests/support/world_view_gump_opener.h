#pragma once
// The world view as start-up makes it (without the game area's edges), for
// the tests of folders that sit beside the windows and so cannot name it:
// the presses, drags and releases those tests hand to the gump the hit test
// finds then reach the program's own world view. Main thread only; the gump
// manager owns the view, which closes with the other gumps.

class CGump;

namespace test {

// A shown world view linked into the desktop's gump list.
CGump* openWorldView();

} // namespace test
