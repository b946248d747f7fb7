// The program's entry as each system calls it, with the arguments handed over as UTF-8.
#pragma once

#include <string_view>
#include <vector>

namespace vesk42 {

/// The program itself, which main.cpp defines. The system's own entry point (main on Linux;
/// wmain on Windows, which takes the command line in UTF-16, never through the ANSI code page)
/// calls it with the arguments as UTF-8, the program's name left out, and returns its status.
int program_main(const std::vector<std::string_view>& args);

}  // namespace vesk42
