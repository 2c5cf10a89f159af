#pragma once
// The name of a test row made from a text that may hold any character (a
// file name with its folders, a window's type name): its letters and digits
// only, which is what the test framework takes.

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace test {

inline std::string lettersAndDigitsOf(std::string_view text)
{
    std::string name;
    for (char c : text) {
        if (std::isalnum(uint8_t(c)))
            name.push_back(c);
    }
    return name;
}

} // namespace test
