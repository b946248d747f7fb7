// The UTF-16 command line as UTF-8: the narrow one comes through the ANSI code page, whose "best
// fit" turns the characters it lacks into look-alikes, and a file name into another.
#include "platform/arguments.hpp"

#include <string_view>

#include "platform/windows/names.hpp"

namespace vesk42 {

std::vector<std::string> utf8_arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(file_system::utf8_of(std::wstring_view(argv[i])));
  }
  return arguments;
}

}  // namespace vesk42
