// vesk42: administers the VESK-42 questionnaire to one respondent on the console.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command/program.hpp"
#include "platform/arguments.hpp"
#include "platform/own_window.hpp"
#include "platform/standard_input.hpp"
#include "platform/standard_output.hpp"

namespace {

int run(const std::vector<std::string_view>& args) {
  vesk42::StandardOutput output(1);
  vesk42::StandardOutput errors(2);
  vesk42::StandardInput input;
  std::istream in(&input);
  std::ostream out(&output);
  std::ostream err(&errors);
  err.setf(std::ios::unitbuf);  // a failure line is shown the moment it is written
  return vesk42::run_program(
      args, in, out, err, [&] { return output.error(); },
      {vesk42::console_is_its_own(), vesk42::forget_typed_ahead, vesk42::wait_for_enter});
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16, which holds every script.
int wmain(int argc, wchar_t** argv) {
  const std::vector<std::string> args = vesk42::utf8_arguments(argc, argv);
  return run({args.begin(), args.end()});
}
#else
int main(int argc, char** argv) {
  return run({argv + 1, argv + argc});
}
#endif
