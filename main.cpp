// vesk42: administers the VESK-42 questionnaire to one respondent on the console.
#include <iostream>

#include "console/interview.hpp"

int main() {
  return vesk42::run_interview(std::cin, std::cout, std::cerr);
}
