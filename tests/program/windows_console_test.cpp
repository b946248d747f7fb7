// The built program where Windows differs: the console's text mode on the way in, and a result
// file that is read-only or held open by another program.
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "questionnaire/item_bank.hpp"
#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
  std::string file;
};

Outcome run_with(const std::string& input, const fs::path& dir) {
  ChildProcess program(program_command(), dir);
  program.write(input);
  program.close_input();
  const int status = program.wait();
  return {status, program.out(), program.err(), read_file(dir / "vesk42result.txt")};
}

Outcome run_with(const std::string& input) {
  ScratchDir dir;
  return run_with(input, dir.path());
}

std::string answers(char answer) {
  std::string typed;
  for (std::size_t i = 0; i < kItemBank.size(); ++i) {
    typed += answer;
    typed += "\r\n";
  }
  return typed;
}

TEST(WindowsConsole, CtrlZAtTheStartOfALineEndsTheInput) {
  VESK42_ONLY_ON_WINDOWS("Ctrl-Z ends the input only in the Windows console's text mode");
  const Outcome ended = run_with("Ilka Varnsdottir\r\n");
  const Outcome with_ctrl_z = run_with("Ilka Varnsdottir\r\n\x1a\r\n13/12/2026\r\n" + answers('2'));
  EXPECT_EQ(with_ctrl_z.status, 0);
  EXPECT_EQ(with_ctrl_z.out, ended.out);
  EXPECT_EQ(with_ctrl_z.file, ended.file);
  EXPECT_TRUE(with_ctrl_z.file.starts_with("Ilka\tVarnsdottir\t\r\n"));
}

TEST(WindowsConsole, ALineEndWhoseTwoHalvesArriveApartIsOneLineEnd) {
  VESK42_ONLY_ON_WINDOWS("Linux's line end is one character");
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());
  std::string typed = "Ilka Varnsdottir 13/12/2026\r\n" + answers('1');
  typed.resize(typed.size() - 1);  // the last answer's line end stops half-way
  program.write(typed);
  ASSERT_TRUE(program.waiting_for_input());
  program.write("\n");
  ASSERT_TRUE(program.read_until(platform_text("\nPlease press ENTER twice to exit...\n")));
  // Were CR and LF two characters, this one ENTER would end the run.
  ASSERT_TRUE(program.waiting_for_input());
  program.write("\r\n");
  EXPECT_TRUE(program.waiting_for_input()) << "one ENTER must not end the run";
  program.write("\r\n");
  EXPECT_EQ(program.wait(), 0);
  EXPECT_TRUE(read_file(dir.path() / "vesk42result.txt")
                  .starts_with("Ilka\tVarnsdottir\t13/12/2026\r\n \r\n Q1: "));
}

TEST(WindowsConsole, BytesAbove127InANameComeBackByteForByte) {
  // UTF-8 for one name, a single-byte code page for the other: neither is translated.
  const std::string first = "J\xc3\xb6rg";
  const std::string last = "\xe9l\xe8ne\xff";
  const Outcome run =
      run_with(platform_text(first + " " + last + " 13/12/2026\n") + std::string(answers('0')));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nHello\t" + first + "\t you are about"), std::string::npos);
  EXPECT_NE(run.out.find("\n Hello \t" + first + "\t Your test results"), std::string::npos);
  EXPECT_TRUE(run.file.starts_with(first + "\t" + last + "\t13/12/2026" + platform_text("\n")));
}

/// Holds the result file open without sharing, through the helper built for Windows.
ChildProcess hold(const fs::path& dir, int milliseconds) {
  const std::vector<std::string> launcher = program_command();
  return ChildProcess({launcher.front(), std::getenv("VESK42_HOLD_FILE"), "vesk42result.txt",
                       std::to_string(milliseconds)},
                      dir);
}

class WindowsReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_WINDOWS("the Linux rows are Replacement's");
    ASSERT_NE(std::getenv("VESK42_HOLD_FILE"), nullptr);
    write_file(dir_.path() / "vesk42result.txt", kEarlier);
  }

  /// A refusal the first check can foresee comes before the greeting; a file held open may be let
  /// go during the interview, so that one is known only at the save.
  enum class Refused { before_the_first_question, at_the_end };

  void expect_refused(const Outcome& run, const std::string& reason, Refused when) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(without_rescue(run.err),
              platform_text("vesk42: cannot save vesk42result.txt: " + reason + "\n"));
    EXPECT_EQ(run.out,
              when == Refused::at_the_end ? platform_text(ordinary_dialogue()) : std::string());
    EXPECT_EQ(run.file, kEarlier);
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"vesk42result.txt"});
  }

  ScratchDir dir_;
  const std::string input_ = platform_text(ordinary_input());
};

TEST_F(WindowsReplacement, AReadOnlyFileIsLeftAlone) {
  // Wine shows a file without write bits as read-only, as "attrib +r" makes it.
  fs::permissions(dir_.path() / "vesk42result.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  expect_refused(run_with(input_, dir_.path()), "Permission denied",
                 Refused::before_the_first_question);
}

TEST_F(WindowsReplacement, AFileHeldOpenThroughoutIsReportedAndKept) {
  ChildProcess holder = hold(dir_.path(), 60'000);
  ASSERT_TRUE(holder.read_until(platform_text("holding\n"))) << holder.err();
  expect_refused(run_with(input_, dir_.path()), "the file is open in another program",
                 Refused::at_the_end);
}

TEST_F(WindowsReplacement, AFileHeldOpenForAMomentIsSavedAfterTheRetries) {
  ChildProcess program(program_command(), dir_.path());
  // Everything but the last answer: the save follows it at once.
  const std::string last = platform_text("2\n\n\n");
  ASSERT_TRUE(input_.ends_with(last));
  program.write(input_.substr(0, input_.size() - last.size()));
  ASSERT_TRUE(program.waiting_for_input());

  // Held for most of the two seconds the save waits for another program: a wait cut shorter
  // (one retry fewer) loses the record.
  ChildProcess holder = hold(dir_.path(), 1700);
  ASSERT_TRUE(holder.read_until(platform_text("holding\n"))) << holder.err();
  program.write(last);
  program.close_input();
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_EQ(read_file(dir_.path() / "vesk42result.txt"), platform_text(ordinary_record()));
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"vesk42result.txt"});
}

}  // namespace
}  // namespace vesk42::testing
