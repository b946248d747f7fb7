// The program's arguments as UTF-8, like every other text in it.
#pragma once

#include <string>
#include <vector>

namespace vesk42 {

#ifdef _WIN32
/// Windows' UTF-16 arguments, the program's name left out, as UTF-8. An argument holding a
/// surrogate without its other half keeps bytes that no UTF-8 reader takes, so a file it names is
/// refused rather than taken for another.
std::vector<std::string> utf8_arguments(int argc, const wchar_t* const* argv);
#endif

}  // namespace vesk42
