#pragma once
// What a world session leaves behind when the player leaves the world. Each
// subsystem that keeps state for the session (the weather, the music, the
// target cursor, the last target, the player's own mobile...) puts in, under
// a name, how that state goes back to what a first login finds; leaving the
// world runs every one in the order they were put in, so that the main menu
// and the next login start as the first ones did. The program puts them in
// at start-up, from one place in app/. Main thread only.

#include <functional>
#include <string>
#include <vector>

// A second reset under a name already put in replaces the first (the
// program may be started more than once in a process).
void addWorldSessionReset(const char* name, std::function<void()> reset);
// The names, in the order the resets run.
std::vector<std::string> worldSessionResetNames();
// Leaving the world: every reset, in order.
void runWorldSessionResets();
