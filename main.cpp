// vesk42: administers the VESK-42 questionnaire to one respondent on the console.
#include <iostream>

#include "console/interview.hpp"
#include "platform/standard_input.hpp"

int main() {
  vesk42::StandardInput standard_input;
  std::istream in(&standard_input);
  return vesk42::run_interview(in, std::cout, std::cerr);
}
