// Whole runs of the built program compared byte for byte with recorded console output and file.
#include <gtest/gtest.h>

#include "child_process.hpp"
#include "program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, MatchesTheRecordedOutputAndFile) {
  const std::filesystem::path fixture = kFixtures / GetParam();
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());
  program.write(platform_text(read_file(fixture / "input")));
  program.close_input();

  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(program.out(), platform_text(read_file(fixture / "stdout")));
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"),
            platform_text(read_file(fixture / "vesk42result.txt")));
}

INSTANTIATE_TEST_SUITE_P(Program, GoldenRun,
                         ::testing::Values("ordinary", "all_zero", "all_three", "unusual",
                                           "no_input"));

TEST(ResultFile, ASecondRunReplacesTheFirstCompletely) {
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", std::string(20000, 'x'));
  for (const char* fixture : {"all_three", "no_input"}) {
    ChildProcess program(program_command(), dir.path());
    program.write(platform_text(read_file(kFixtures / fixture / "input")));
    program.close_input();
    ASSERT_EQ(program.wait(), 0);
    EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"),
              platform_text(read_file(kFixtures / fixture / "vesk42result.txt")));
  }
}

}  // namespace
}  // namespace vesk42::testing
