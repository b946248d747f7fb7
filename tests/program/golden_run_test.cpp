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
  // A run whose answers stopped early says so there, in one line.
  const bool told = std::filesystem::exists(fixture / "stderr");
  EXPECT_EQ(program.err(), told ? platform_text(read_file(fixture / "stderr")) : "");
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

// A last name longer than any buffer goes to the file in one piece: it must still come after
// the first name and its tab, which wait in the buffer.
TEST(ResultFile, ALastNameLongerThanTheBufferKeepsItsPlace) {
  const std::string last_name = "Tolvane" + std::string(300'000, 'y');
  const auto renamed = [&](std::string text) {
    for (auto at = text.find("Tolvane"); at != std::string::npos;
         at = text.find("Tolvane", at + last_name.size())) {
      text.replace(at, 7, last_name);
    }
    return text;
  };
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());
  program.write(platform_text(renamed(read_file(kOrdinary / "input"))));
  program.close_input();
  ASSERT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.out(), platform_text(read_file(kOrdinary / "stdout")));
  const std::string saved = read_file(dir.path() / "vesk42result.txt");
  EXPECT_TRUE(saved == platform_text(renamed(read_file(kOrdinary / "vesk42result.txt"))))
      << "the file starts " << saved.substr(0, 40);
}

}  // namespace
}  // namespace vesk42::testing
