// vesk42: administers the VESK-42 questionnaire to one respondent on the console.
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "console/program.hpp"
#include "platform/standard_input.hpp"
#include "platform/standard_output.hpp"

int main(int argc, char** argv) {
  vesk42::StandardOutput output(1);
  vesk42::StandardOutput errors(2);
  vesk42::StandardInput input;
  std::istream in(&input);
  std::ostream out(&output);
  std::ostream err(&errors);
  err.setf(std::ios::unitbuf);  // a failure line is shown the moment it is written
  return vesk42::run_program(std::vector<std::string_view>(argv + 1, argv + argc), in, out, err,
                             [&] { return output.error(); });
}
