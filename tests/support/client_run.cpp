/*
 * Runs the client's entry point with "-r" on a data folder while that folder is the working
 * directory, then returns its exit code.
 */
#include "support/client_run.h"

#include "app/client_entry.h"

#include <filesystem>

namespace test {

int runClientIn(const std::string& directory)
{
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path(error);
    const std::filesystem::path folder = std::filesystem::absolute(directory, error);
    std::filesystem::current_path(folder, error);
    std::string program = "vardun";
    std::string option = "-r";
    std::string path = folder.string();
    char* argv[] = { program.data(), option.data(), path.data(), nullptr };
    const int code = clientMain(3, argv);
    // An empty previous path means the starting working directory could not be read, so there is
    // nothing to go back to.
    if (!previous.empty())
        std::filesystem::current_path(previous, error);
    return code;
}

} // namespace test
