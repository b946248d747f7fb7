// A respondent who walks away: an interrupt, a closed terminal or a shutdown while the program
// waits for an answer ends the run with one line saying where, by that signal, with no record;
// a study's number stays held, unused, and every later run saves.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

/// The first `lines` lines of `input`.
std::string first_lines(const std::string& input, int lines) {
  std::size_t at = 0;
  for (int line = 0; line < lines; ++line) {
    at = input.find('\n', at) + 1;
  }
  return input.substr(0, at);
}

struct Walkaway {
  std::string name;
  int signal;
  int item;  ///< the question shown when the signal comes; 0 for the first name's prompt
  std::vector<std::string> args;
  std::string told;
};

void PrintTo(const Walkaway& walkaway, std::ostream* os) {
  *os << walkaway.name;
}

class Withdrawal : public ::testing::TestWithParam<Walkaway> {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX("POSIX signals; Windows' console Ctrl-C is typed at a real console");
    fs::create_directory(dir_.path() / "study");
    write_file(dir_.path() / "vesk42result.txt", kEarlier);
  }
  ScratchDir dir_;
};

TEST_P(Withdrawal, EndsTheRunBySignalWithOneLineAndNoRecordAndLaterRunsSave) {
  const Walkaway& walkaway = GetParam();
  std::vector<std::string> command = program_command();
  command.insert(command.end(), walkaway.args.begin(), walkaway.args.end());
  // Asked again, a name or the date a line; else the three on one line. An answer a line.
  const bool asked_again = !walkaway.args.empty() && walkaway.args.front() == "--ask-again";
  const std::string input = asked_again ? with_a_word_per_line(ordinary_input()) : ordinary_input();
  const int identity_lines = asked_again ? 3 : 1;
  ChildProcess program(command, dir_.path());
  program.write(walkaway.item == 0 ? std::string()
                                   : first_lines(input, identity_lines + walkaway.item - 1));
  // The question on the screen, and the program waiting for its answer: then the signal.
  const std::string prompt = walkaway.item == 0 ? " Please enter your first name \n\n"
                                                : " Q" + std::to_string(walkaway.item) + ": ";
  ASSERT_TRUE(program.wait_until([&] { return program.out().find(prompt) != std::string::npos; }))
      << program.out();
  ASSERT_TRUE(program.waiting_for_input()) << program.err();
  ASSERT_EQ(::kill(program.pid(), walkaway.signal), 0);
  EXPECT_EQ(program.wait(), -1);
  EXPECT_EQ(program.ended_by(), walkaway.signal);
  EXPECT_TRUE(program.err().ends_with("vesk42: " + walkaway.told + "\n")) << program.err();
  EXPECT_EQ(read_file(dir_.path() / "vesk42result.txt"), kEarlier);
  const bool numbered = walkaway.args.size() == 2 && walkaway.args[0] == "--into";
  EXPECT_EQ(entries_of(dir_.path() / "study"),
            numbered ? std::vector<std::string>{".p001.txt.claim"} : std::vector<std::string>{});
  // Three later runs of the same name, or into the same folder: each saves, past the number the
  // walkaway holds.
  for (const std::string number : {"p002.txt", "p003.txt", "p004.txt"}) {
    const Finished later = run_to_end(command, dir_.path(), input);
    EXPECT_EQ(later.status, 0) << later.err;
    if (numbered) {
      EXPECT_EQ(later.err, "vesk42: this record will be study/" + number +
                               "\nvesk42: saved study/" + number + "\n");
    }
  }
  if (numbered) {
    // The walkaway is told by every table and summary of the folder, by its number, without a
    // row and without changing the exit status; so is a lock a killed save left on a name.
    fs::create_directory(dir_.path() / "study" / ".p009.txt.lock");
    const std::string claim_told = "vesk42: study/p001.txt: a run started here at ";
    const std::string lock_told =
        "vesk42: study/.p009.txt.lock: the lock of a save of p009.txt under way, or one that "
        "never finished; the next save of that name takes a lock left behind away\n";
    for (const std::string mode : {"--table", "--summary"}) {
      SCOPED_TRACE(mode);
      const Finished read = run_to_end({program_command().front(), mode, "study"}, dir_.path(), "");
      EXPECT_EQ(read.status, 0) << read.err;
      // The summary notes first that the later runs' records are one and the same record.
      EXPECT_NE(read.err.find(claim_told), std::string::npos) << read.err;
      EXPECT_TRUE(read.err.ends_with("Z and saved no record (interrupted, or still under way)\n" +
                                     lock_told))
          << read.err;
      if (mode == "--table") {
        EXPECT_EQ(files_tabled(read.out),
                  (std::vector<std::string>{"study/p002.txt", "study/p003.txt", "study/p004.txt"}));
      } else {
        EXPECT_NE(read.out.find("Runs started that saved no record</th><td class='number'>1</td>"),
                  std::string::npos);
      }
    }
  }
  if (walkaway.args.empty()) {
    EXPECT_EQ(read_file(dir_.path() / "vesk42result.txt"), ordinary_record());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, Withdrawal,
    ::testing::Values(
        Walkaway{"CtrlCAtQ21", SIGINT, 21, {}, "interrupted at Q21; no record was saved"},
        Walkaway{"AClosedTerminalAtTheFirstName",
                 SIGHUP,
                 0,
                 {},
                 "interrupted before the first question; no record was saved"},
        Walkaway{"AShutdownAtQ42", SIGTERM, 42, {}, "interrupted at Q42; no record was saved"},
        Walkaway{"CtrlCAtQ21OfAStudy",
                 SIGINT,
                 21,
                 {"--into", "study"},
                 "interrupted at Q21; no record was saved; p001.txt stays unused"},
        Walkaway{"CtrlCAtQ3AskedAgain",
                 SIGINT,
                 3,
                 {"--ask-again", "--replace", "-o", "study/p017.txt"},
                 "interrupted at Q3; no record was saved"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42::testing
