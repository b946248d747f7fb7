// Whole runs of the built program compared byte for byte with recorded console output and file.
#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

/// Every write of the program made short by the kernel, or as usual.
enum class Writes { whole, short_ };

class GoldenRun : public ::testing::TestWithParam<std::tuple<std::string, Writes>> {};

/// Makes every write the program asks for a short one: whatever it writes must still arrive
/// once, whole and in order.
void make_every_write_short() {
  ::setenv("LD_PRELOAD", VESK42_SHORT_WRITES, 1);
  // A sanitizer's runtime insists on coming first; this shim only stands in for write(2).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options =
      std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
}

TEST_P(GoldenRun, MatchesTheRecordedOutputAndFile) {
  const auto& [name, writes] = GetParam();
  if (writes == Writes::short_) {
    VESK42_ONLY_ON_LINUX("a preloaded library reaches a Linux program's writes only");
  }
  const std::filesystem::path fixture = kFixtures / name;
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path(),
                       writes == Writes::short_ ? make_every_write_short : std::function<void()>{});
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
                         ::testing::Combine(::testing::Values("ordinary", "all_zero", "all_three",
                                                              "unusual", "no_input"),
                                            ::testing::Values(Writes::whole, Writes::short_)),
                         [](const auto& test) {
                           return std::get<0>(test.param) +
                                  (std::get<1>(test.param) == Writes::short_ ? "_ShortWrites" : "");
                         });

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
  program.write(platform_text(renamed(ordinary_input())));
  program.close_input();
  ASSERT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.out(), platform_text(ordinary_dialogue()));
  const std::string saved = read_file(dir.path() / "vesk42result.txt");
  EXPECT_TRUE(saved == platform_text(renamed(ordinary_record())))
      << "the file starts " << saved.substr(0, 40);
}

}  // namespace
}  // namespace vesk42::testing
