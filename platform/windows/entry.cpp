// The entry point on Windows: the UTF-16 command line as UTF-8. The narrow one comes through the
// ANSI code page, whose "best fit" turns the characters it lacks into look-alikes, and a file
// name into another.
#include "platform/entry.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/names.hpp"

// An argument holding a surrogate without its other half keeps bytes that no UTF-8 reader takes,
// so a file it names is refused rather than taken for another.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(vesk42::file_system::utf8_of(std::wstring_view(argv[i])));
  }
  return vesk42::program_main({arguments.begin(), arguments.end()});
}
