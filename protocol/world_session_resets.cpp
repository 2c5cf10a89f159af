#include "protocol/world_session_resets.h"

#include <algorithm>
#include <utility>

namespace {

struct WorldSessionReset {
    std::string name;
    std::function<void()> reset;
};

std::vector<WorldSessionReset>& resets()
{
    static std::vector<WorldSessionReset> table;
    return table;
}

} // namespace

void addWorldSessionReset(const char* name, std::function<void()> reset)
{
    std::vector<WorldSessionReset>& table = resets();
    auto found = std::find_if(
        table.begin(), table.end(), [name](const WorldSessionReset& entry) { return entry.name == name; });
    if (found != table.end())
        found->reset = std::move(reset);
    else
        table.push_back({ name, std::move(reset) });
}

std::vector<std::string> worldSessionResetNames()
{
    std::vector<std::string> names;
    for (const WorldSessionReset& entry : resets())
        names.push_back(entry.name);
    return names;
}

void runWorldSessionResets()
{
    for (const WorldSessionReset& entry : resets()) {
        if (entry.reset)
            entry.reset();
    }
}
