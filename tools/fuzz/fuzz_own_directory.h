#pragma once
// For the fuzz programs that work in a folder of their own (the handlers they
// drive write files into the working directory): libFuzzer reads the corpus
// folders and input files and writes what it finds by the names given on its
// command line, after the first input has moved the working directory away.
// Before that, each file or folder named by a relative path is named by its
// absolute path, and the findings are written where the program was started
// unless the command line says where.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifdef VARDUN_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    bool artifactsPlaced = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        std::error_code error;
        if (i > 0 && !argument.empty() && argument[0] != '-' && std::filesystem::exists(argument, error))
            argument = std::filesystem::absolute(argument, error).string();
        if (argument.rfind("-artifact_prefix=", 0) == 0 || argument.rfind("-exact_artifact_path=", 0) == 0)
            artifactsPlaced = true;
        arguments.push_back(argument);
    }
    if (!artifactsPlaced) {
        std::error_code error;
        arguments.push_back("-artifact_prefix=" + std::filesystem::current_path(error).string() + "/");
    }
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = int(arguments.size());
    *argv = pointers.data();
    return 0;
}
#endif
