/*
 * Keeps one process-wide table of named reset callbacks, each tagged with a scope, in the order
 * the names were first added. Adding a name that is already there swaps its callback and scope in
 * place. The two run functions walk the table in that order and skip empty callbacks: one runs
 * every entry, the other only ShownWorld ones.
 */
#include "protocol/world_session_resets.h"

#include <algorithm>
#include <utility>

namespace {

struct WorldSessionReset {
    std::string name;
    std::function<void()> reset;
    WorldSessionScope scope = WorldSessionScope::ShownWorld;
};

std::vector<WorldSessionReset>& resets()
{
    // A function-local static is built on first use, so adding resets during start-up does not
    // depend on static initialisation order.
    static std::vector<WorldSessionReset> table;
    return table;
}

} // namespace

void addWorldSessionReset(const char* name, std::function<void()> reset, WorldSessionScope scope)
{
    std::vector<WorldSessionReset>& table = resets();
    auto found = std::find_if(
        table.begin(), table.end(), [name](const WorldSessionReset& entry) { return entry.name == name; });
    // Replacing in place keeps the entry's first position, so the run order does not change when
    // the program starts again.
    if (found != table.end()) {
        found->reset = std::move(reset);
        found->scope = scope;
    } else {
        table.push_back({ name, std::move(reset), scope });
    }
}

std::vector<std::string> worldSessionResetNames()
{
    std::vector<std::string> names;
    for (const WorldSessionReset& entry : resets())
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> worldSessionResetNames(WorldSessionScope scope)
{
    std::vector<std::string> names;
    for (const WorldSessionReset& entry : resets()) {
        if (entry.scope == scope)
            names.push_back(entry.name);
    }
    return names;
}

void runWorldSessionResets()
{
    for (const WorldSessionReset& entry : resets()) {
        // An empty std::function would throw bad_function_call if called.
        if (entry.reset)
            entry.reset();
    }
}

void runShownWorldResets()
{
    for (const WorldSessionReset& entry : resets()) {
        if (entry.reset && entry.scope == WorldSessionScope::ShownWorld)
            entry.reset();
    }
}
