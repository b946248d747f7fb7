// The built program at a console: every prompt shows before it waits, and the exit needs two
// ENTERs.
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/syscall.h>

#include "questionnaire/item_bank.hpp"
#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

std::string prompt_of(const Item& item) {
  return " Q" + std::to_string(item.number) + ": " + std::string(item.wording) + "\n";
}

TEST(Interactive, EachPromptShowsBeforeTheProgramWaits) {
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());

  ASSERT_TRUE(program.read_until(platform_text(" Please enter your first name \n\n")));
  ASSERT_TRUE(program.waiting_for_input());
  // Two words on one line: the last-name read is satisfied without waiting.
  program.write(platform_text("Ilka Varnsdottir\n"));
  ASSERT_TRUE(
      program.read_until(platform_text("\n please enter today's date in format DD/MM/YYYY\n\n")));
  ASSERT_TRUE(program.waiting_for_input());
  program.write(platform_text("13/12/2026\n"));
  ASSERT_TRUE(program.read_until(platform_text(prompt_of(kItemBank[0]))));
  ASSERT_TRUE(program.waiting_for_input());

  // Three numbers on one line answer items 1 (Stress), 2 (Anxiety) and 3 (Depression); the
  // program then waits at item 4.
  program.write(platform_text("1 2 3\n"));
  ASSERT_TRUE(program.read_until(platform_text(prompt_of(kItemBank[3]))));
  for (std::size_t i = 3; i < kItemBank.size(); ++i) {
    ASSERT_TRUE(program.waiting_for_input()) << "item " << i + 1;
    // A blank line is skipped; the program keeps waiting for the number.
    program.write(platform_text(i == 3 ? "\n" : ""));
    if (i == 3) {
      ASSERT_TRUE(program.waiting_for_input());
    }
    program.write(platform_text("0\n"));
    if (i + 1 < kItemBank.size()) {
      ASSERT_TRUE(program.read_until(platform_text(prompt_of(kItemBank[i + 1]))));
    }
  }

  ASSERT_TRUE(program.read_until(platform_text("\nPlease press ENTER twice to exit...\n")));
  EXPECT_NE(program.out().find(platform_text(" Your Depression scale result is 3\n\n")),
            std::string::npos);
  EXPECT_NE(program.out().find(platform_text(" Your Stress scale result is 1\n\n")),
            std::string::npos);
  EXPECT_NE(program.out().find(platform_text(" Your Anxiety scale result is 2\n\n")),
            std::string::npos);

  // The result is complete on disk before the exit prompt.
  const std::string saved = read_file(dir.path() / "vesk42result.txt");
  EXPECT_TRUE(saved.starts_with(platform_text("Ilka\tVarnsdottir\t13/12/2026\n")))
      << saved.substr(0, 40);
  EXPECT_TRUE(saved.ends_with(")"));

  ASSERT_TRUE(program.waiting_for_input());
  program.write(platform_text("\n"));
  EXPECT_TRUE(program.waiting_for_input()) << "one ENTER must not end the run";
  program.write(platform_text("\n"));
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(program.err(), "");
}

TEST(Interactive, ALineOfTextAtTheExitPromptEndsTheRun) {
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());
  std::string answers = "Ilka Varnsdottir 13/12/2026\n";
  for (std::size_t i = 0; i < kItemBank.size(); ++i) {
    answers += "2\n";
  }
  program.write(platform_text(answers));
  ASSERT_TRUE(program.read_until(platform_text("\nPlease press ENTER twice to exit...\n")));
  ASSERT_TRUE(program.waiting_for_input());
  program.write(platform_text("ok\n"));
  EXPECT_EQ(program.wait(), 0);
}

TEST(Interactive, EndOfInputAtTheFirstPromptRunsToTheEndWithoutWaiting) {
  ScratchDir dir;
  ChildProcess program(program_command(), dir.path());
  ASSERT_TRUE(program.read_until(platform_text(" Please enter your first name \n\n")));
  program.close_input();
  EXPECT_EQ(program.wait(), 0);
  EXPECT_TRUE(program.out().ends_with(platform_text("\nPlease press ENTER twice to exit...\n")));
  EXPECT_TRUE(read_file(dir.path() / "vesk42result.txt").starts_with(platform_text("\t\t\n")));
}

// Whether a thread of `pid` is waiting in poll(), as the program does at an input opened without
// blocking that has nothing yet.
bool waiting_in_poll(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::istringstream syscall(read_file(task.path() / "syscall"));
    long number = -1;
    if (syscall >> number && (number == SYS_poll || number == SYS_ppoll)) {
      return true;
    }
  }
  return false;
}

// Whoever started the program may hand it an input opened without blocking: "nothing yet" is
// not its end, and the run waits for the answers instead of saving an empty record at once.
TEST(Interactive, AnInputOpenedWithoutBlockingIsWaitedFor) {
  VESK42_ONLY_ON_LINUX("a non-blocking pipe, and poll() seen in /proc");
  ScratchDir dir;
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", "p017.txt"});
  ChildProcess program(command, dir.path(),
                       [] { ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK); });
  ASSERT_TRUE(program.read_until(" Please enter your first name \n\n"));
  ASSERT_TRUE(program.wait_until([&] { return waiting_in_poll(program.pid()); }))
      << "the run went on without its input: " << program.err();
  program.write(ordinary_input());
  program.close_input();
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.out(), ordinary_dialogue());
  EXPECT_EQ(read_file(dir.path() / "p017.txt"), ordinary_record());
}

}  // namespace
}  // namespace vesk42::testing
