// The built program's command line and its output failures: --help, --version, wrong usage, and a
// standard output that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <tuple>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

// One command line and the answer expected: standard output by its start and by pieces it must
// hold, standard error to the last byte.
struct ArgumentCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string out_starts_with;  ///< and, for help, the rest that must be in it
  std::vector<std::string> out_holds;
  std::string err;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kTryHelp = "Try 'vesk42 --help' for more information.\n";
// Searched for one by one, so neither their order nor the text between them matters.
const std::vector<std::string> kHelpHolds{"vesk42result.txt",    "--help",      "--version",
                                          "--replace",           "Exit status", " 2  wrong usage",
                                          "Full documentation: "};

std::vector<ArgumentCase> argument_cases() {
  // Status 2 stands for wrong usage and comes with an empty standard output. The case of --help
  // with -x shows that one bad argument refuses the whole command line, even after a valid option;
  // --version with --help shows that help wins though it comes second.
  std::vector<ArgumentCase> cases{
      {"Help", {"--help"}, 0, "Usage: vesk42 [OPTION]...\n", kHelpHolds, ""},
      {"Version", {"--version"}, 0, "vesk42 " VESK42_VERSION "\n", {"License MIT"}, ""},
      {"HelpWinsOverVersion", {"--version", "--help"}, 0, "Usage: vesk42", {}, ""},
      {"AnUnknownOption",
       {"--verbose"},
       2,
       "",
       {},
       "vesk42: unrecognized argument '--verbose'\n" + kTryHelp},
      {"AnOperand",
       {"results.txt"},
       2,
       "",
       {},
       "vesk42: unrecognized argument 'results.txt'\n" + kTryHelp},
      {"AnUnknownArgumentAfterHelp",
       {"--help", "-x"},
       2,
       "",
       {},
       "vesk42: unrecognized argument '-x'\n" + kTryHelp},
      {"AnEmptyArgument", {""}, 2, "", {}, "vesk42: unrecognized argument ''\n" + kTryHelp},
  };
  // The program under test is asked about at run time, because a Windows build can be tested from
  // Linux under Wine, where a check of the test's own platform would give the wrong answer.
  if (program_is_for_windows()) {
    cases.push_back({"WindowsHelp", {"/?"}, 0, "Usage: vesk42 [OPTION]...\n", kHelpHolds, ""});
  } else {
    cases.push_back({"WindowsHelpIsNoOptionHere",
                     {"/?"},
                     2,
                     "",
                     {},
                     "vesk42: unrecognized argument '/?'\n" + kTryHelp});
  }
  return cases;
}

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, AreAnsweredWithoutReadingTheInputOrTouchingTheResultFile) {
  const ArgumentCase& c = GetParam();
  ScratchDir dir;
  // An earlier result makes a write to the file visible: the folder's list and the file's content
  // are both compared at the end.
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  std::vector<std::string> command = program_command();
  command.insert(command.end(), c.args.begin(), c.args.end());

  // The input pipe stays open and empty: a program that read it would never end.
  ChildProcess program(command, dir.path());
  EXPECT_EQ(program.wait(), c.status) << "a status of -1: it waited for input";
  EXPECT_TRUE(program.out().starts_with(platform_text(c.out_starts_with))) << program.out();
  for (const std::string& part : c.out_holds) {
    EXPECT_NE(program.out().find(part), std::string::npos) << part;
  }
  // Every string starts with an empty one, so the check of the start proves nothing for a refused
  // command line; this one does.
  if (c.status != 0) {
    EXPECT_EQ(program.out(), "");
  }
  EXPECT_EQ(program.err(), platform_text(c.err));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Arguments, ::testing::ValuesIn(argument_cases()),
                         [](const auto& test) { return test.param.name; });

// One way to make writing to the standard output fail, with the system's text for the error it
// causes.
struct OutputFailure {
  std::string name;
  std::function<void()> in_child;  ///< spoils the standard output
  std::string reason;
  bool linux_only;
};

void PrintTo(const OutputFailure& c, std::ostream* os) {
  *os << c.name;
}

/// What the program is asked to do while its output cannot be written.
struct Task {
  std::string name;
  // Empty for the interview, which is what the program runs when given no arguments.
  std::vector<std::string> args;
  bool interview;  ///< reads the ordinary answers and saves its result
};

void PrintTo(const Task& c, std::ostream* os) {
  *os << c.name;
}

// Each failure is paired with each task, which makes 2 x 4 = 8 cases.
class UnwritableOutput : public ::testing::TestWithParam<std::tuple<OutputFailure, Task>> {};

TEST_P(UnwritableOutput, IsReportedAtTheEnd) {
  const auto& [failure, task] = GetParam();
  if (failure.linux_only) {
    VESK42_ONLY_ON_LINUX("a descriptor closed under Wine is not one closed under Windows");
  }
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  // The table and the summary read this file; it is made for every task so that one folder list
  // fits them all.
  write_file(dir.path() / "saved.txt", platform_text(ordinary_record()));
  std::vector<std::string> command = program_command();
  command.insert(command.end(), task.args.begin(), task.args.end());
  ChildProcess program(command, dir.path(), failure.in_child);
  // Only the interview is given answers; the other tasks find their input closed and empty.
  if (task.interview) {
    program.write(platform_text(ordinary_input()));
  }
  program.close_input();
  // This is 1 and not the 2 of wrong usage: the arguments were good and the run itself failed.
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.out(), "");
  // The whole of standard error is compared, so the failure must be reported exactly once, however
  // much output was lost.
  EXPECT_EQ(program.err(), platform_text("vesk42: write error: " + failure.reason + "\n"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"saved.txt", "vesk42result.txt"}));
  // The run's result is saved all the same; nothing else touches the file.
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"),
            task.interview ? platform_text(ordinary_record()) : kEarlier);
}

// /dev/full opens normally but fails a write with ENOSPC, and a write to a closed descriptor gives
// EBADF; the two reasons are the system's words for these errors.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UnwritableOutput,
    ::testing::Combine(::testing::Values(OutputFailure{"AFullDevice",
                                                       [] {
                                                         const int full =
                                                             ::open("/dev/full", O_WRONLY);
                                                         ::dup2(full, 1);
                                                       },
                                                       "No space left on device", false},
                                         OutputFailure{"AClosedDescriptor", [] { ::close(1); },
                                                       "Bad file descriptor", true}),
                       ::testing::Values(Task{"AnInterview", {}, true},
                                         Task{"ATable", {"--table", "saved.txt"}, false},
                                         Task{"ASummary", {"--summary", "saved.txt"}, false},
                                         Task{"TheHelp", {"--help"}, false})),
    [](const auto& test) {
      // Both parts are needed to make the name unique, as in AFullDevice_TheHelp.
      return std::get<0>(test.param).name + "_" + std::get<1>(test.param).name;
    });

}  // namespace
}  // namespace vesk42::testing
