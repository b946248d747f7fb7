// Locates the program under test.
#include "program_under_test.hpp"

#include <cstdlib>

namespace vesk42::testing {

std::vector<std::string> program_command() {
  const char* program = std::getenv("VESK42_PROGRAM");
  return {program != nullptr && *program != '\0' ? program : VESK42_BUILT_PROGRAM};
}

}  // namespace vesk42::testing
