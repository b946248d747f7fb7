// A console window of the program's own closes the moment the program ends: it is held open until
// ENTER wherever the run ends without the exit prompt having waited, and only there. Whole runs
// in memory, in a scratch folder, with the window the program's own and shared.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "command/program.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42 {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::ScratchRescueFolder;

const std::string kAnswers = [] {
  std::string all = "Mira Tolvane 13/12/2026\n";
  for (int i = 0; i < 42; ++i) {
    all += "1\n";
  }
  return all;
}();

struct Ending {
  std::string name;
  /// The arguments, with "DIR" standing for the scratch folder.
  std::vector<std::string> args;
  std::string input;
  bool exit_prompt_waited;
  int status;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

std::vector<Ending> endings() {
  std::vector<Ending> all{
      {"AnOrdinaryRun", {"-o", "DIR/p1.txt"}, kAnswers + "\n\n", true, 0},
      {"AnEarlyEndOfTheAnswers", {"-o", "DIR/p1.txt"}, "Mira Tolvane 13/12/2026\nx\n", false, 0},
      {"TheInputEndingAtTheExitPrompt", {"-o", "DIR/p1.txt"}, kAnswers, false, 0},
      {"ARefusalBeforeTheFirstQuestion", {"-o", "DIR/missing/p1.txt"}, kAnswers, false, 1},
      {"WrongUsage", {"--nonsense"}, kAnswers, false, 2},
      {"TheHelp", {"--help"}, "", false, 0},
      {"ATable", {"--table", "DIR/missing.txt"}, "", false, 1},
  };
#ifndef _WIN32
  // A save that fails at its end (no program reads the FIFO): its exit prompt still waits.
  all.push_back(
      {"AFailedSaveWhoseExitPromptWaited", {"-o", "DIR/fifo"}, kAnswers + "\n\n", true, 1});
#endif
  return all;
}

struct Shown {
  int status;
  std::string out;
  std::string err;
  /// What the window was asked to do, and whether the line was on the screen by then.
  std::vector<std::string> steps;
};

Shown run_with(const Ending& ending, bool its_own) {
  ScratchDir dir;
  // A save that fails keeps its record in a rescue folder of the test's own.
  const ScratchRescueFolder rescue;
#ifndef _WIN32
  ::mkfifo((dir.path() / "fifo").c_str(), 0600);
#endif
  std::vector<std::string> args;
  for (std::string arg : ending.args) {
    if (const auto at = arg.find("DIR"); at != std::string::npos) {
      arg.replace(at, 3, dir.path().string());
    }
    args.push_back(arg);
  }
  std::istringstream in(ending.input);
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> steps;
  const auto step = [&](const std::string& name) {
    const bool line_shown = err.str().ends_with(" to close this window.\n");
    steps.push_back(name + (line_shown ? " with the line shown" : " before the line"));
  };
  const int status =
      run_program({args.begin(), args.end()}, in, out, err, [] { return std::error_code{}; },
                  {its_own, [&] { step("forget"); }, [&] { step("wait"); }});
  std::string told = err.str();
  // The scratch folders' names differ from run to run.
  for (const auto& [path, word] :
       {std::pair{dir.path().string(), "DIR"}, std::pair{rescue.state().string(), "STATE"}}) {
    for (auto at = told.find(path); at != std::string::npos; at = told.find(path)) {
      told.replace(at, path.size(), word);
    }
  }
  return {status, out.str(), told, steps};
}

class ConsoleOfItsOwn : public ::testing::TestWithParam<Ending> {};

TEST_P(ConsoleOfItsOwn, WaitsForEnterExactlyWhereTheExitPromptDidNot) {
  const Ending& ending = GetParam();
  const Shown shared = run_with(ending, false);
  const Shown own = run_with(ending, true);
  const bool paused = !ending.exit_prompt_waited;
  EXPECT_EQ(shared.status, ending.status) << shared.err;
  EXPECT_EQ(own.status, ending.status);
  EXPECT_EQ(shared.steps, std::vector<std::string>{});
  // Keys typed ahead are dropped before the line shows, never after: a key pressed once it shows
  // must close the window.
  const std::vector<std::string> pause{"forget before the line", "wait with the line shown"};
  EXPECT_EQ(own.steps, paused ? pause : std::vector<std::string>{});
  // The line goes to the standard error, after all else; the dialogue is the same either way.
  EXPECT_EQ(own.out, shared.out);
  // Below an exit prompt that asked for two presses, it asks for one.
  const bool prompted = shared.out.ends_with("Please press ENTER twice to exit...\n");
  const std::string line =
      prompted ? "Press ENTER once to close this window.\n" : "Press ENTER to close this window.\n";
  EXPECT_EQ(own.err, paused ? shared.err + line : shared.err);
}

INSTANTIATE_TEST_SUITE_P(Program, ConsoleOfItsOwn, ::testing::ValuesIn(endings()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42
