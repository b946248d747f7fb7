// What the built program tells after the save, on the standard error: where the answers stopped
// before all 42 were taken as typed, and which answers lie outside 0 to 3. The console, the file
// and the exit status stay those of the dialogue as it has always run.
#include <gtest/gtest.h>
#include <sstream>

#include "interview/interview.hpp"
#include "record/result_text.hpp"
#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

struct ToldCase {
  std::string name;
  std::string input;
  std::string told;  ///< "" for a run that took every answer, each on the legend
};

void PrintTo(const ToldCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kIdentity = "Mira Tolvane 13/12/2026\n";

std::string answers(int count, const std::string& each = "1\n") {
  std::string all;
  for (int i = 0; i < count; ++i) {
    all += each;
  }
  return all;
}

std::string stopped(const std::string& why) {
  return "vesk42: the answers stopped at " + why + "\n";
}

std::string outside(const std::string& items) {
  return "vesk42: answers outside 0 to 3, counted as typed: " + items + "\n";
}

const ToldCase kCases[] = {
    {"ALetterAtQ5", kIdentity + answers(4) + "b\n" + answers(37) + "\n\n",
     stopped("Q5: not a whole number; Q5 to Q42 count as 0")},
    // Marked where it was typed, although Q8 is the read that meets its point.
    {"AFractionAtQ7NamesQ7", kIdentity + answers(6) + "2.5\n" + answers(35) + "\n\n",
     stopped("Q7: 2.5 is not a whole number, cut to 2; Q8 to Q42 count as 0")},
    {"ElevenNinesAtQ3", kIdentity + answers(2) + "99999999999\n" + answers(39) + "\n\n",
     stopped("Q3: a number out of range, kept as 2147483647; Q4 to Q42 count as 0")},
    {"InputEndingAfterQ10", kIdentity + answers(10),
     stopped("Q11: the input ended; Q11 to Q42 count as 0")},
    {"InputEndingDuringTheName", "Mira", stopped("Q1: the input ended; Q1 to Q42 count as 0")},
    {"InputEndingDuringTheDate", "Mira Tolvane 13/1",
     stopped("Q1: the input ended; Q1 to Q42 count as 0")},
    // The date becomes "Tolvane", Q1 takes the 13 of the date, and Q2 meets its slash.
    {"TwoWordsForTheNamePushTheDateIntoTheAnswers",
     "Mira Ann Tolvane 13/12/2026\n" + answers(42) + "\n\n",
     stopped("Q1: 13/12/2026 is not a whole number, cut to 13; Q2 to Q42 count as 0") +
         outside("Q1 (13)")},
    {"AnswersOutsideTheLegend", kIdentity + "10\n-5\n" + answers(40) + "\n\n",
     outside("Q1 (10), Q2 (-5)")},
    {"AnswersOutsideTheLegendAndAnEarlyEnd", kIdentity + "10\n-5\n" + answers(4) + "x\n\n",
     stopped("Q7: not a whole number; Q7 to Q42 count as 0") + outside("Q1 (10), Q2 (-5)")},
    {"InputEndingRightAfterTheLastDigits", kIdentity + answers(41) + "3", ""},
    {"AnOrdinaryRun", kIdentity + answers(42) + "\n\n", ""},
};

/// The console and the file as the dialogue itself writes them, in memory.
std::pair<std::string, std::string> dialogue_of(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream file;
  run_interview(in, out, err, [&](const RunRecord& record) {
    write_result_text(file, record);
    return std::error_code{};
  });
  return {out.str(), file.str()};
}

class ToldAfterTheSave : public ::testing::TestWithParam<ToldCase> {};

TEST_P(ToldAfterTheSave, EachFactInOneLineAndNothingElseChanges) {
  const ToldCase& c = GetParam();
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());
  program.write(platform_text(c.input));
  program.close_input();
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(program.err(), platform_text(c.told));
  const auto [out, file] = dialogue_of(c.input);
  EXPECT_EQ(program.out(), platform_text(out));
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), platform_text(file));
}

INSTANTIATE_TEST_SUITE_P(Program, ToldAfterTheSave, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42::testing
