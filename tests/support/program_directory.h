#pragma once
// The folder of the running test program. The normal and the sanitizer trees
// link the same compiled test cases (tests/CMakeLists.txt), so a case finds
// the programs and folders of its own tree at run time, not by a path fixed
// when it was compiled.

#include <string>

namespace test {

// Empty when /proc cannot tell.
std::string programDirectory();

} // namespace test
