// Replays saved inputs through one fuzz target without the fuzzing engine,
// so that any compiler's sanitizer build can run them:
//   fuzz_replay TARGET [FILE or FOLDER]...
// feeds TARGET the empty input, then each file (a folder's files in name
// order), one call per input as the engine makes with a corpus. A target
// traps on a broken invariant and the sanitizers end the process on a
// finding; a clean run prints how many inputs it fed and exits 0.

#include "fuzz_replay_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool readInput(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

// The files a command-line argument names: itself, or a folder's regular
// files in name order.
bool inputFiles(const char* argument, std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    const std::filesystem::path path(argument);
    if (!std::filesystem::is_directory(path, error)) {
        files.push_back(path);
        return std::filesystem::is_regular_file(path, error);
    }
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file(error))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return !error;
}

// The input in a block of exactly its size, as the engine gives it, so that
// a read past its end is caught.
void feed(const ReplayTarget& target, const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    target.entry(input.get(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET [FILE or FOLDER]...\n");
        return 2;
    }
    const ReplayTarget* target = nullptr;
    for (const ReplayTarget& candidate : kReplayTargets) {
        if (std::strcmp(candidate.name, argv[1]) == 0)
            target = &candidate;
    }
    if (!target) {
        std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        if (!inputFiles(argv[i], files)) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", argv[i]);
            return 2;
        }
    }
    // The engine's first input is the empty one.
    feed(*target, {});
    std::vector<uint8_t> bytes;
    for (const std::filesystem::path& file : files) {
        if (!readInput(file, bytes)) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", file.c_str());
            return 2;
        }
        std::fprintf(stderr, "fuzz_replay: %s %s (%zu bytes)\n", target->name, file.filename().c_str(), bytes.size());
        feed(*target, bytes);
    }
    std::printf("fuzz_replay: %s took %zu inputs\n", target->name, files.size() + 1);
    return 0;
}
