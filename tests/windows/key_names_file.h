#pragma once
// "keynames.txt" as the macro tests write it: the built-in name of every
// scan code, one line each, so that every key a macro names is found.

#include "windows/macro_files.h"

#include <string>

namespace windows_test {

inline std::string builtInKeyNamesFile()
{
    std::string text;
    for (int32_t scan = 0; scan < macro::kKeyNameCount; ++scan)
        text += std::string(macro::keyNameForScanCode(scan)) + "\r\n";
    return text;
}

} // namespace windows_test
