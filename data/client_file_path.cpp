/*
 * Builds paths under the client and install directories that fileManager() reports, and tells the
 * player, on stderr or in message text, which startup data could not be found. pathIn is the
 * single joiner; clientFolderPath screens a relative name before handing it to clientFilePath, and
 * readOptionalStartupFile reports through notePassedOverFiles.
 */
#include "data/client_file_path.h"

#include "data/file_manager.h"
#include "platform/file_system.h"

#include <cstdio>

namespace {

std::string pathIn(std::string directory, const std::string& name)
{
    if (directory.empty())
        return platform::normalizeSeparators(name);
    // Adds a separator only when the directory lacks one, so "data" and "data/" both give
    // "data/name".
    if (directory.back() != '/' && directory.back() != '\\')
        directory += '/';
    return platform::normalizeSeparators(directory + name);
}

} // namespace

std::string clientFilePath(const std::string& name) { return pathIn(fileManager().getClientDir(), name); }

std::optional<std::string> clientFolderPath(const std::string& name)
{
    const std::string relative = platform::normalizeSeparators(name);
    // Refuses names that start at the root or contain ':', so that only names below the client
    // directory pass.
    if (relative.empty() || relative.front() == '/' || relative.find(':') != std::string::npos)
        return std::nullopt;
    for (size_t at = 0; at <= relative.size();) {
        size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        // Compares whole segments between '/': "a/../b" is refused, while "a..b" passes.
        if (relative.compare(at, end - at, "..") == 0)
            return std::nullopt;
        at = end + 1;
    }
    return clientFilePath(relative);
}

std::string installFilePath(const std::string& name) { return pathIn(fileManager().getInstallDir(), name); }

std::string dataDirectoryNote()
{
    std::string directory = fileManager().getClientDir();
    if (!platform::isDirectory(directory)) {
        return "\nThe data directory " + directory
            + " does not exist. Start the client with -r DIR to name the folder that holds the game's data files.";
    }
    return "\nThe data directory searched was " + directory + ". Start the client with -r DIR to name another folder.";
}

void notePassedOverFiles(const std::vector<std::string>& names, const char* why)
{
    if (names.empty())
        return;
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "vardun: going on without %s (%s)\n", list.c_str(), why);
    std::fflush(stderr);
}

bool readOptionalStartupFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    FileManager& files = fileManager();
    if (files.readWhole(name, bytes, FileKind::BinaryTable) > 0)
        return true;
    // Opened only to tell a missing file from one that read as nothing; a file that opens is
    // reported as empty.
    FILE* stream = files.open(name, "rb");
    if (stream)
        files.close(stream);
    notePassedOverFiles({ name }, stream ? "empty" : "missing");
    return false;
}
