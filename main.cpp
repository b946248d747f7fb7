// vesk42: administers the VESK-42 questionnaire to one respondent on the console.
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "command/program.hpp"
#include "platform/entry.hpp"
#include "platform/own_window.hpp"
#include "platform/standard_input.hpp"
#include "platform/standard_output.hpp"

int vesk42::program_main(const std::vector<std::string_view>& args) {
  set_up_standard_streams();
  StandardOutput output(1);
  StandardOutput errors(2);
  StandardInput input;
  std::istream in(&input);
  std::ostream out(&output);
  std::ostream err(&errors);
  err.setf(std::ios::unitbuf);  // a failure line is shown the moment it is written
  return run_program(args, in, out, err, [&] { return output.error(); },
                     {console_is_its_own(), forget_typed_ahead, wait_for_enter},
                     {[&] { return input.interrupted(); }, StandardInput::end_by});
}
