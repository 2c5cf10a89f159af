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

// What a reset's state belongs to. Most of it is the world shown on screen
// (the weather, the combatant, a target cursor...): a shard switch shows
// another shard's world, so it ends there too. What the player brings from
// shard to shard (his own mobile, which the switch restores from the shard
// it shows, a GM's call) and what each shard's session keeps for itself
// (the counts of its difference lists) ends only with the login. What the
// player keeps for the whole run has no reset at all.
enum class WorldSessionScope { ShownWorld, Login };

// A second reset under a name already put in replaces the first (the
// program may be started more than once in a process).
void addWorldSessionReset(
    const char* name, std::function<void()> reset, WorldSessionScope scope = WorldSessionScope::ShownWorld);
// The names, in the order the resets run; with a scope, only that scope's.
std::vector<std::string> worldSessionResetNames();
std::vector<std::string> worldSessionResetNames(WorldSessionScope scope);
// Leaving the world: every reset, in order.
void runWorldSessionResets();
// A shard switch: the resets of the world shown, in order.
void runShownWorldResets();
