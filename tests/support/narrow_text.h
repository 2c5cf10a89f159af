#pragma once
// The one-byte text of a UTF-16 string, for comparing what a test typed with
// what a field holds: each unit keeps its low byte.
#include <string>

namespace test {

inline std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

} // namespace test
