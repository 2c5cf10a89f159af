#pragma once
// The whole client run as a player starts it: on a data folder, with that
// folder as the working folder, so what the client writes there (the
// transfer logs a server sends) lands with its data and not where the tests
// were started.

#include <string>

namespace test {

// clientMain with "-r <directory>"; the working folder is put back after.
int runClientIn(const std::string& directory);

} // namespace test
