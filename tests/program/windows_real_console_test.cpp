// The Windows program at a real console (Wine on a pseudo-terminal, typed into through tmux):
// names in every script reach the screen and the file as typed, and Ctrl-C never costs an
// earlier result.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"
#include "support/terminal_session.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

const std::string kExitPrompt = "Please press ENTER twice to exit...";

class RealConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_WINDOWS("the Linux terminal hands the program bytes as typed");
    VESK42_REQUIRE(::access("/usr/bin/tmux", X_OK) == 0, "tmux, to give Wine a terminal");
    fs::create_directory(dir());
  }

  fs::path dir() const { return scratch_.path() / "run"; }

  /// The program at a terminal of its own, keys read as UTF-8 as on any current system; started
  /// through `shell` where one is given (a console it then shares).
  TerminalSession start(const std::vector<std::string>& args = {},
                        const std::vector<std::string>& shell = {}) {
    std::vector<std::string> command{"env", "LANG=C.UTF-8"};
    const std::vector<std::string> program = program_command();
    command.push_back(program.front());
    command.insert(command.end(), shell.begin(), shell.end());
    command.insert(command.end(), program.begin() + 1, program.end());
    command.insert(command.end(), args.begin(), args.end());
    return TerminalSession(command, dir());
  }

  static void answer(TerminalSession& console, int items) {
    std::vector<std::string> keys;
    for (int i = 0; i < items; ++i) {
      keys.insert(keys.end(), {"1", "Enter"});
    }
    console.press(keys);
  }

  ScratchDir scratch_;
};

struct TypedName {
  std::string script;
  std::string name;  ///< UTF-8, as the terminal sends it
  /// What Wine's console can show of it: beyond the Basic Multilingual Plane it draws each half
  /// of a surrogate pair as U+FFFD, whatever the program writes.
  std::string shown;
};

void PrintTo(const TypedName& c, std::ostream* os) {
  *os << c.script;
}

class TypedNames : public RealConsole, public ::testing::WithParamInterface<TypedName> {};

TEST_P(TypedNames, ReachTheScreenAndTheFileAsTyped) {
  const std::string& name = GetParam().name;
  TerminalSession console = start();
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  console.type(name + " Tolvane 13/12/2026");
  console.press({"Enter"});
  answer(console, 42);
  ASSERT_TRUE(console.shows(kExitPrompt)) << console.screen();

  // The greeting holds the name as typed, not the console code page's idea of it.
  const std::string screen = console.screen();
  const auto greeting = screen.find("you are about to participate");
  ASSERT_NE(greeting, std::string::npos) << screen;
  const std::string greeting_line =
      screen.substr(screen.rfind('\n', greeting) + 1, greeting - screen.rfind('\n', greeting) - 1);
  EXPECT_NE(greeting_line.find("Hello"), std::string::npos) << greeting_line;
  EXPECT_NE(greeting_line.find(GetParam().shown), std::string::npos) << greeting_line;

  console.press({"Enter", "Enter"});
  EXPECT_EQ(console.wait(), 0) << console.screen();
  EXPECT_TRUE(read_file(dir() / "vesk42result.txt")
                  .starts_with(name + "\tTolvane\t13/12/2026\r\n \r\n Q1: "))
      << read_file(dir() / "vesk42result.txt").substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(
    RealConsole, TypedNames,
    ::testing::Values(TypedName{"LatinWithDiacritics", "Zo\xC3\xAB", "Zo\xC3\xAB"},
                      TypedName{"Polish", "\xC5\x81ukasz", "\xC5\x81ukasz"},
                      TypedName{"Japanese", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
                      TypedName{"EmojiBeyondTheBasicPlane", "Ana\xF0\x9F\x98\x80", "Ana"}),
    [](const auto& test) { return test.param.script; });

TEST_F(RealConsole, CtrlCAmongTheQuestionsLeavesTheEarlierFileUntouched) {
  write_file(dir() / "vesk42result.txt", kEarlier);
  TerminalSession console = start();
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  console.type("Mira Tolvane 13/12/2026");
  console.press({"Enter"});
  answer(console, 4);
  ASSERT_TRUE(console.shows(" Q5: ")) << console.screen();
  console.press({"C-c"});
  // Wine hands the shell no status of its own for a console's Ctrl-C: that the run said where it
  // stopped and ended without going on to its exit prompt is what shows it.
  ASSERT_TRUE(console.wait().has_value()) << console.screen();
  EXPECT_NE(console.screen().find("vesk42: interrupted at Q5; no record was saved"),
            std::string::npos)
      << console.screen();
  EXPECT_EQ(console.screen().find(kExitPrompt), std::string::npos) << "the run went on";
  EXPECT_EQ(read_file(dir() / "vesk42result.txt"), kEarlier);
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"vesk42result.txt"});
}

TEST_F(RealConsole, CtrlCDuringASaveHeldUpByAnotherProgramKeepsTheEarlierFile) {
  write_file(dir() / "vesk42result.txt", kEarlier);
  const char* hold_file = std::getenv("VESK42_HOLD_FILE");
  ASSERT_NE(hold_file, nullptr);
  ChildProcess holder({program_command().front(), hold_file, "vesk42result.txt", "60000"}, dir());
  ASSERT_TRUE(holder.read_until(platform_text("holding\n"))) << holder.err();

  TerminalSession console = start();
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  console.type("Mira Tolvane 13/12/2026");
  console.press({"Enter"});
  answer(console, 42);
  // The report is on the screen before the save begins; the save waits for the file to be let
  // go, and holds the Ctrl-C back until it is over. Then the run ends there, without going on
  // to its exit prompt, and the file held by the other program is the earlier one.
  ASSERT_TRUE(console.shows("Thank you for completing the VESK-42 V2")) << console.screen();
  console.press({"C-c"});
  ASSERT_TRUE(console.wait().has_value()) << console.screen();
  EXPECT_EQ(console.screen().find(kExitPrompt), std::string::npos) << console.screen();
  EXPECT_EQ(read_file(dir() / "vesk42result.txt"), kEarlier);
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"vesk42result.txt"});
}

const std::string kClosingLine = "Press ENTER to close this window.";
/// Below the exit prompt, which asked for two presses.
const std::string kClosingLineAfterThePrompt = "Press ENTER once to close this window.";

// Started by a double-click, the program has a console of its own, whose window closes as the
// program ends: what ended the run early stays on the screen until ENTER.
TEST_F(RealConsole, ARefusalInAConsoleOfItsOwnStaysOnTheScreenUntilEnter) {
  TerminalSession console = start({"-o", "missing\\p017.txt"});
  ASSERT_TRUE(console.shows(kClosingLine)) << console.screen();
  EXPECT_NE(console.screen().find(
                "vesk42: cannot save missing\\p017.txt: the folder missing does not exist"),
            std::string::npos)
      << console.screen();
  EXPECT_TRUE(console.running()) << "the window closed before anyone could read it";
  console.press({"Enter"});
  EXPECT_EQ(console.wait(), 1) << console.screen();
}

TEST_F(RealConsole, AnEarlyEndInAConsoleOfItsOwnStaysOnTheScreenUntilEnter) {
  TerminalSession console = start();
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  console.type("Mira Tolvane 13/12/2026");
  console.press({"Enter"});
  answer(console, 4);
  console.type("x");
  console.press({"Enter"});
  // The remaining prompts pass at once, and the exit prompt cannot wait on a failed input.
  ASSERT_TRUE(console.shows(kClosingLineAfterThePrompt)) << console.screen();
  const std::string screen = console.screen();
  EXPECT_NE(screen.find("vesk42: the answers stopped at Q5: not a whole number"), std::string::npos)
      << screen;
  EXPECT_LT(screen.find(kExitPrompt), screen.find(kClosingLineAfterThePrompt)) << screen;
  EXPECT_TRUE(console.running()) << "the window closed before anyone could read it";
  console.press({"Enter"});
  EXPECT_EQ(console.wait(), 0) << console.screen();
  EXPECT_NE(read_file(dir() / "vesk42result.txt"), "");
}

/// `path` on this machine as the Windows program names it, through Wine's drive Z: (the root).
std::string on_drive_z(const fs::path& path) {
  std::string windows = "Z:" + path.string();
  std::ranges::replace(windows, '/', '\\');
  return windows;
}

// A study's shortcut (README.txt for Windows): vesk42.exe --ask-again --no-results --into
// "D:\Study", a console of its own, the arguments as Windows parses its command line, a folder with
// a space.
TEST_F(RealConsole, AStudysShortcutRunsTheStudyMode) {
  const fs::path study = dir() / "My Study";
  fs::create_directory(study);
  TerminalSession console = start({"--ask-again", "--no-results", "--into", on_drive_z(study)});
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  EXPECT_NE(
      console.screen().find("vesk42: this record will be " + on_drive_z(study) + "\\p001.txt"),
      std::string::npos)
      << console.screen();
  for (const std::string word : {"Mary Ann", "van Dijk", "13/12/2026"}) {
    console.type(word);
    console.press({"Enter"});
  }
  console.type("5");  // asked again: not an answer on the legend
  console.press({"Enter"});
  answer(console, 42);
  ASSERT_TRUE(console.shows(kExitPrompt)) << console.screen();
  const std::string screen = console.screen();
  EXPECT_NE(screen.find("Please type 0, 1, 2 or 3."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Thank you for completing the VESK-42 V2"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("scale result"), std::string::npos) << "results shown: " << screen;
  console.press({"Enter", "Enter"});
  EXPECT_EQ(console.wait(), 0) << console.screen();
  EXPECT_TRUE(read_file(study / "p001.txt").starts_with("Mary Ann\tvan Dijk\t13/12/2026\r\n"));
  EXPECT_EQ(entries_of(study), std::vector<std::string>{"p001.txt"});
}

// Ctrl-C at Q21 of a study's run: the respondent has withdrawn. The run says where it stopped and
// that its number stays unused, and ends at once, as Ctrl-C always ended it; the number's claim
// stays for the study's table to tell, and later runs go on past it.
TEST_F(RealConsole, CtrlCAtAStudysQuestionIsAWithdrawalToldAndLaterRunsSave) {
  const fs::path study = dir() / "study";
  fs::create_directory(study);
  TerminalSession console = start({"--ask-again", "--no-results", "--into", on_drive_z(study)});
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  for (const std::string word : {"Mary Ann", "van Dijk", "13/12/2026"}) {
    console.type(word);
    console.press({"Enter"});
  }
  answer(console, 20);
  ASSERT_TRUE(console.shows(" Q21: ")) << console.screen();
  console.press({"C-c"});
  ASSERT_TRUE(console.wait().has_value()) << console.screen();
  EXPECT_NE(console.screen().find(
                "vesk42: interrupted at Q21; no record was saved; p001.txt stays unused"),
            std::string::npos)
      << console.screen();
  EXPECT_EQ(entries_of(study), std::vector<std::string>{".p001.txt.claim"});
  const auto with = [](const std::vector<std::string>& args) {
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    return command;
  };
  for (const std::string number : {"p002.txt", "p003.txt", "p004.txt"}) {
    const Finished later =
        run_to_end(with({"--into", "study"}), dir(), platform_text(ordinary_input()));
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.err, platform_text("vesk42: this record will be study\\" + number +
                                       "\nvesk42: saved study\\" + number + "\n"));
  }
  const Finished table = run_to_end(with({"--table", "study"}), dir(), std::string());
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.err.find("study\\p001.txt: a run started here at "), std::string::npos)
      << table.err;
}

TEST_F(RealConsole, AShortcutToAStudyFolderThatIsMissingSaysSoUntilEnter) {
  const std::string missing = on_drive_z(dir() / "No Study");
  TerminalSession console = start({"--ask-again", "--no-results", "--into", missing});
  ASSERT_TRUE(console.shows(kClosingLine)) << console.screen();
  EXPECT_NE(
      console.screen().find("vesk42: cannot save into " + missing + ": the folder does not exist"),
      std::string::npos)
      << console.screen();
  EXPECT_TRUE(console.running()) << "the window closed before anyone could read it";
  console.press({"Enter"});
  EXPECT_EQ(console.wait(), 1) << console.screen();
}

// Started from cmd.exe, the console is shared with it and stays when the program ends.
TEST_F(RealConsole, AConsoleSharedWithCmdDoesNotWait) {
  TerminalSession console = start({"-o", "missing\\p017.txt"}, {"cmd", "/c"});
  ASSERT_EQ(console.wait(), 1) << console.screen();
  EXPECT_NE(console.screen().find("vesk42: cannot save missing\\p017.txt"), std::string::npos)
      << console.screen();
  EXPECT_EQ(console.screen().find(kClosingLine), std::string::npos) << console.screen();
}

}  // namespace
}  // namespace vesk42::testing
