// vesk42: administers the VESK-42 questionnaire to one respondent on the console.
#include <iostream>
#include <string_view>
#include <vector>

#include "console/program.hpp"
#include "platform/standard_input.hpp"
#include "platform/standard_output.hpp"

int main(int argc, char** argv) {
  vesk42::StandardOutput output;
  vesk42::StandardInput input;
  std::istream in(&input);
  std::ostream out(&output);
  return vesk42::run_program(std::vector<std::string_view>(argv + 1, argv + argc), in, out,
                             std::cerr, [&] { return output.error(); });
}
