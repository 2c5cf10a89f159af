#pragma once
// The resets that end a world session (protocol/world_session_resets.h),
// put in at start-up in one place: whatever a subsystem keeps for the
// session in the world goes back, on leaving it, to what a first login finds.
// Main thread only.

// Start-up, once the subsystems whose state is reset are up.
void addWorldSessionResets();
