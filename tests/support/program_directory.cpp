/*
 * Reads the /proc/self/exe link and returns the program's parent folder, or empty when reading
 * fails.
 */
#include "support/program_directory.h"

#include <filesystem>
#include <system_error>

namespace test {

std::string programDirectory()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().string();
}

} // namespace test
