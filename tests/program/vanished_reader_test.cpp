// The built program when the reader of its output goes away (a pager quit early, a log that
// died): the run, the save and the exit handshake go on, and the broken pipe is told at the end
// like a full disk.
#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

struct VanishedReader {
  std::string name;
  bool output_gone;  ///< the standard output's reader goes away
  bool errors_gone;  ///< the standard error's reader goes away
  bool half_way;     ///< at the prompt of Q21, rather than before the program writes anything
  int status;
  std::string err;  ///< what the standard error carries, where anyone still reads it
};

void PrintTo(const VanishedReader& c, std::ostream* os) {
  *os << c.name;
}

const std::string kBrokenPipe = "vesk42: write error: Broken pipe\n";

class VanishedReaders : public ::testing::TestWithParam<VanishedReader> {};

TEST_P(VanishedReaders, CostNeitherTheSaveNorTheExitStatus) {
  const VanishedReader& c = GetParam();
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  const std::string input = platform_text(ordinary_input());
  // The identity line and the first 20 answers.
  std::size_t first_part = 0;
  for (int line = 0; line < 21; ++line) {
    first_part = input.find('\n', first_part) + 1;
  }

  ChildProcess program(program_command(), dir.path());
  if (c.half_way) {
    program.write(input.substr(0, first_part));
    ASSERT_TRUE(program.read_until(platform_text(" Q21: I felt that life wasn't worthwhile\n")))
        << program.out();
  }
  if (c.output_gone) {
    program.close_output();
  }
  if (c.errors_gone) {
    program.close_errors();
  }
  program.write(input.substr(c.half_way ? first_part : 0));
  program.close_input();

  EXPECT_EQ(program.wait(), c.status) << "-1: the program was killed";
  if (program_is_for_windows() && c.err == kBrokenPipe) {
    // Wine's C runtime names a closed pipe "Invalid argument"; only the line itself is certain.
    EXPECT_TRUE(program.err().starts_with("vesk42: write error: ")) << program.err();
  } else {
    EXPECT_EQ(program.err(), platform_text(c.err));
  }
  if (!c.output_gone) {
    EXPECT_EQ(program.out(), platform_text(ordinary_dialogue()));
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), platform_text(ordinary_record()));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, VanishedReaders,
    ::testing::Values(
        VanishedReader{"OutputReaderGoneAtOnce", true, false, false, 1, kBrokenPipe},
        VanishedReader{"OutputReaderGoneHalfWay", true, false, true, 1, kBrokenPipe},
        // As `vesk42 2>&1 | head`: the failure has nowhere to be told, the status still says it.
        VanishedReader{"BothReadersGoneAtOnce", true, true, false, 1, ""},
        VanishedReader{"BothReadersGoneHalfWay", true, true, true, 1, ""},
        // Nothing fails that would be told there, so nothing is lost.
        VanishedReader{"ErrorReaderAloneGone", false, true, true, 0, ""}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42::testing
