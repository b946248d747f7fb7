// Which program the tests run.
#pragma once

#include <string>
#include <vector>

namespace vesk42::testing {

/// The command that starts the program: the built one unless VESK42_PROGRAM names another.
std::vector<std::string> program_command();

}  // namespace vesk42::testing
